// The player of one archive entry: reads the entry's note list (from
// "playlist.js", or "playlist.txt" where the page is served), lists each
// note with its text, and plays the note's MP3 file. Everything taken from
// the list is put on the page as text, never as markup.
(function () {
  'use strict';

  // "\5C", "\7C" and "\26" stand for "\", "|" and "&" in the list's items.
  function unescapeItem(text) {
    return text.replace(/\\(5C|7C|26)/g, function (match, code) {
      return code === '5C' ? '\\' : code === '7C' ? '|' : '&';
    });
  }

  function items(text, separator) {
    return text === undefined || text === '' ? [] : text.split(separator);
  }

  // "Titles=...&Details=...&Files=...&": the items of each field in order.
  function parsePlaylist(text) {
    var fields = {};
    text.split('&').forEach(function (part) {
      var eq = part.indexOf('=');
      if (eq > 0)
        fields[part.slice(0, eq)] = part.slice(eq + 1);
    });
    return {
      titles: items(fields.Titles, '|').map(unescapeItem),
      details: items(fields.Details, '|').map(unescapeItem),
      files: items(fields.Files, ',')
    };
  }

  // Only plain names of this folder are played.
  function isPlainName(name) {
    return /^[A-Za-z0-9_.-]+$/.test(name) && name.indexOf('..') < 0;
  }

  function show(list) {
    var status = document.getElementById('status');
    var audio = document.getElementById('audio');
    var entries = document.getElementById('entries');
    var rows = [];
    var current = -1;

    function play(i) {
      if (i < 0 || i >= list.files.length || !isPlainName(list.files[i]))
        return;
      if (current >= 0)
        rows[current].classList.remove('playing');
      current = i;
      rows[i].classList.add('playing');
      audio.src = list.files[i];
      var started = audio.play();
      if (started && started.catch)
        started.catch(function () {});
    }

    list.titles.forEach(function (title, i) {
      var row = document.createElement('li');
      var button = document.createElement('button');
      button.className = 'title';
      button.type = 'button';
      button.textContent = title;
      button.addEventListener('click', function () { play(i); });
      row.appendChild(button);
      var text = (list.details[i] || '').replace(/\r/g, '\n');
      if (text !== '') {
        var details = document.createElement('p');
        details.className = 'details';
        details.textContent = text;
        row.appendChild(details);
      }
      entries.appendChild(row);
      rows.push(row);
    });
    audio.addEventListener('ended', function () { play(current + 1); });
    status.textContent = list.titles.length === 0 ? 'This recording has no notes.' : '';
  }

  function start() {
    if (typeof window.playlistText === 'string') {
      show(parsePlaylist(window.playlistText));
      return;
    }
    var request = new XMLHttpRequest();
    request.open('GET', 'playlist.txt');
    request.overrideMimeType('text/plain; charset=utf-8');
    request.onload = function () { show(parsePlaylist(request.responseText)); };
    request.onerror = function () {
      document.getElementById('status').textContent = 'The list of notes could not be read.';
    };
    request.send();
  }

  start();
}());
