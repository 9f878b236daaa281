// The program's resource ids by name: dialog and form templates, menus and
// accelerator tables, the controls of each template and the commands of the menus
// and keys. The templates in res/, the message maps and every control lookup use
// these names, so a control and the code that drives it meet in one place.
//
// Controls are numbered per template: one number may name different controls in
// different dialogs, so each dialog's controls carry the dialog's prefix unless
// the control is the main form's.
#pragma once

// ---- Templates, menus and accelerator tables
inline constexpr int IDD_MAIN_FORM = 291;
// One number can serve both because Windows keeps menus and accelerator tables as separate
// resource types. Changing it moves both at once.
inline constexpr int IDR_MAIN_MENU = 129; // the menu bar and the accelerator table

// ---- Bitmaps by name. A bitmap that carries a number is registered and looked
// up under its decimal text, in the same name space as the named ones.
inline constexpr char IDB_PROGRAM_ICON[] = "129";
// These are text, not integers, so code must pass the name itself: the int 265 is a different type
// from the string "265". Being inline, each array is one object shared by every source file that
// includes this header.
inline constexpr char IDB_METER_SCALE[] = "265";
inline constexpr char IDB_FORM_SEPARATOR[] = "280";
// The high-DPI scale is a second bitmap under its own name, so the choice between "265" and "281"
// falls to the code that asks for it. The main form likewise has two control numbers, 1323 and
// 1516.
inline constexpr char IDB_METER_SCALE_HIGH_DPI[] = "281";
inline constexpr char IDB_CAPTION_CLOSE[] = "331";
// The pressed picture has its own name, so a button that shows both states has to look up both
// "331" and "332".
inline constexpr char IDB_CAPTION_CLOSE_PRESSED[] = "332";

// ---- Main form: transport
inline constexpr int IDC_PLAY = 1120;
// The transport buttons run from 1120 to 1126 in the order play, stop, record, undo, begin,
// rewind, forward. The menu commands for the same actions start with record, so one set cannot be
// turned into the other by adding a constant: stop is 1121 against 32939, record 1122 against
// 32938.
inline constexpr int IDC_STOP = 1121;
inline constexpr int IDC_RECORD = 1122;
// This is the button. ID_UNDO, ID_UNDO_RECORDING and ID_CANCEL_UNDO are three separate commands
// with numbers of their own, and a handler for one does not answer the others.
inline constexpr int IDC_UNDO = 1123;
inline constexpr int IDC_BEGIN = 1124;
inline constexpr int IDC_REWIND = 1125;
inline constexpr int IDC_FORWARD = 1126;
inline constexpr int IDC_OPTIONS = 1128;
// Since two controls occupy one spot, showing one has to go with hiding the other, or they
// overlap.
inline constexpr int IDC_PLAY_MONITOR = 1129; // shares the Record button's place
// 1134 and 1135 are also radio buttons on the recording options page. That does no harm while each
// lookup goes through the window that owns the control, because a number is only meaningful
// together with its parent.
inline constexpr int IDC_SMALL_STOP = 1134;
inline constexpr int IDC_PAUSE = 1135;
inline constexpr int IDC_TIME_LINE = 1096;

// ---- Main form: file row
inline constexpr int IDC_NEW = 1099;
inline constexpr int IDC_OPEN = 1100;
// Despite the common beginning, this belongs to the main form, while IDC_FILE_NAME_NAME and the
// names after it belong to the dialog IDD_FILE_NAME.
inline constexpr int IDC_FILE_NAME = 1101;
inline constexpr int IDC_CLOSE = 1102;
inline constexpr int IDC_AUTO_ARCHIVE = 1103;
// The main form's own control; names that continue it, such as IDC_BACKUP_ROOT, belong to the
// dialog IDD_BACKUP and mean nothing on the main form.
inline constexpr int IDC_BACKUP = 1105;
inline constexpr int IDC_DATE_FIELD = 1106;
inline constexpr int IDC_STATUS_FIELD = 1107;
// 1284 is also the title on the agenda panel and in the agenda editor, and something quite
// different on the hardware page. A lookup against the wrong window can therefore succeed and
// return the wrong control instead of failing.
inline constexpr int IDC_TITLE_FIELD = 1284;
// The three labels do not follow the order of their fields: file is 1401, date 1402 and title
// 1400. Use the names and not a distance from the first one.
inline constexpr int IDC_FILE_LABEL = 1401;
inline constexpr int IDC_DATE_LABEL = 1402;
inline constexpr int IDC_TITLE_LABEL = 1400;

// ---- Main form: time, level and meters
inline constexpr int IDC_TIME_FIELD = 1093;
inline constexpr int IDC_POSITION_FIELD = 1094;
// 1007 is the most heavily reused number here, standing for an edit, a list or a button depending
// on the template. A bare 1007 in a handler says nothing until the dialog is known.
inline constexpr int IDC_SOURCE_FIELD = 1007;
// The monitor dialog repeats the numbers of this group for its matching parts: 1011 for the
// slider, 1012 and 1013 for the meters, 1323 for the scale, 1399 and 1417 for the labels. If one
// of these is renumbered, check any code that serves both windows.
inline constexpr int IDC_LEVEL_SLIDER = 1011;
// The lower meter has the smaller number, 1012 against 1013, so counting upwards goes from the
// lower meter to the upper one.
inline constexpr int IDC_LOWER_METER = 1012;
inline constexpr int IDC_UPPER_METER = 1013;
inline constexpr int IDC_SOURCE_SLIDER = 1014;
inline constexpr int IDC_SOURCE_LABEL = 1109;
inline constexpr int IDC_METER_SCALE = 1323;
inline constexpr int IDC_METER_SCALE_HIGH_DPI = 1516;
inline constexpr int IDC_SOURCE_TIME_LABEL = 1396;
inline constexpr int IDC_TIME_LABEL = 1397;
inline constexpr int IDC_PLAY_LEVEL_LABEL = 1399;
inline constexpr int IDC_PLAYBACK_LEVEL_LABEL = 1412;
inline constexpr int IDC_LEVEL_METER_LABEL = 1417;
// 1008 falls outside the 1011 to 1014 run of the slider and meter controls, and other templates
// use it for buttons such as Browse or Add.
inline constexpr int IDC_MIXER = 1008;

// ---- Main form: playback options, monitor and channel
inline constexpr int IDC_ZOOM = 1324;
inline constexpr int IDC_POPUP = 1325;
inline constexpr int IDC_SPEAKERS = 1418;
inline constexpr int IDC_VOICEBOOST = 1419;
inline constexpr int IDC_SPEED_LABEL = 1491;
// Normal, slow and fast are consecutive, 1447 to 1449, and the VoiceBoost editor gives its own
// three the same numbers. In the dialogs with the VoiceBoost sliders, however, 1447 and 1448 are
// sliders, so shared handling must not reach those windows.
inline constexpr int IDC_SPEED_NORMAL = 1447;
inline constexpr int IDC_SPEED_SLOW = 1448;
inline constexpr int IDC_SPEED_FAST = 1449;
inline constexpr int IDC_MONITOR = 1482;
// Because it stands where the Options button stands, visibility of the two has to be switched
// together. The numbers 1508 and 1128 are unrelated, so each control is addressed on its own.
inline constexpr int IDC_LISKET = 1508; // transcription, in the Options button's place
// The four monitor choices are consecutive, 1408 to 1411, in the order off, live, confidence,
// playback. They belong to the main form; the monitor dialog's controls start with
// IDC_MONITOR_DLG.
inline constexpr int IDC_MONITOR_OFF = 1408;
inline constexpr int IDC_MONITOR_LIVE = 1409;
inline constexpr int IDC_MONITOR_CONFIDENCE = 1410;
inline constexpr int IDC_MONITOR_PLAYBACK = 1411;
inline constexpr int IDC_CHANNEL_COMBO = 1390;
inline constexpr int IDC_CHANNEL_LABEL = 1485;

// ---- Main form: notes, search, agenda and markers
inline constexpr int IDC_NOTES_LIST = 1175;
inline constexpr int IDC_NOTE_ENTRY = 1378;
inline constexpr int IDC_NOTE_TIME = 1095;
inline constexpr int IDC_NOTE_TIME_LABEL = 1404;
inline constexpr int IDC_NEW_NOTE_LABEL = 1405;
inline constexpr int IDC_ADD_NOTE = 1130;
inline constexpr int IDC_EDIT_NOTE = 1131;
inline constexpr int IDC_DELETE_NOTE = 1132;
// A click here arrives as 1379 and not as 1132, so the two buttons keep separate handlers although
// they appear in one spot.
inline constexpr int IDC_DETAILS = 1379; // shares the Delete Note button's place
inline constexpr int IDC_SEARCH_FIELD = 1389;
inline constexpr int IDC_SEARCH = 1415;
inline constexpr int IDC_SEARCH_RESULT = 1416;
// Down, find and up are numbered 1504, 1505 and 1506, with find in the middle. The matching menu
// commands run find, up, down from 32950, so there is no fixed distance between a button and its
// command.
inline constexpr int IDC_FIND = 1505;
inline constexpr int IDC_FIND_UP = 1506;
inline constexpr int IDC_FIND_DOWN = 1504;
inline constexpr int IDC_DIRECTION_UP = 1413;
inline constexpr int IDC_DIRECTION_DOWN = 1414;
inline constexpr int IDC_AGENDA = 1377;
inline constexpr int IDC_DOCKET = 1507; // shares the Agenda button's place
// Three names differ only in their prefix: IDC_EDIT_AGENDA is this control (1133), IDD_EDIT_AGENDA
// the editor's template (241) and ID_EDIT_AGENDA the menu command (32847). All are plain ints, so
// the compiler accepts one where another was meant.
inline constexpr int IDC_EDIT_AGENDA = 1133;
inline constexpr int IDC_MARKERS = 1376;

// ---- Missing sound card dialog
inline constexpr int IDD_MISSING_CARD = 258;
// Retry, internal and exit are consecutive, 1005 to 1007. All three numbers return in other
// dialogs with other meanings, for example as the close and far microphone choices.
inline constexpr int IDC_MISSING_CARD_RETRY = 1005;
inline constexpr int IDC_MISSING_CARD_INTERNAL = 1006;
inline constexpr int IDC_MISSING_CARD_EXIT = 1007;
// The number is 1279 and not the 2 of IDCANCEL, so a press does not reach the standard cancel
// handling and needs a handler of its own.
inline constexpr int IDC_MISSING_CARD_CANCEL_BUTTON = 1279;
inline constexpr int IDC_MISSING_CARD_PLAYBACK_NAME = 1502;
inline constexpr int IDC_MISSING_CARD_RECORDING_NAME = 1503;

// ---- Archive list dialog
inline constexpr int IDD_ARCHIVE_LIST = 286;
// The same number as IDC_ARCHIVES_LIST in dialog 259. The names stay separate so that either
// template can be renumbered alone.
inline constexpr int IDC_ARCHIVE_LIST_ARCHIVES = 1266;

// ---- LAN and web archives dialog
inline constexpr int IDD_ARCHIVES = 259;
inline constexpr int IDC_ARCHIVES_ADD = 1008;
// The folder name is 1257 here and in the CD image dialog, but the next number differs: 1258 is
// the title here and a progress bar there.
inline constexpr int IDC_ARCHIVES_FOLDER_NAME = 1257;
inline constexpr int IDC_ARCHIVES_TITLE = 1258;
inline constexpr int IDC_ARCHIVES_LIST = 1266;
inline constexpr int IDC_ARCHIVES_DELETE = 1267;
inline constexpr int IDC_ARCHIVES_RENAME = 1268;
inline constexpr int IDC_ARCHIVES_PLAY = 1272;
// Up and down are 1273 and 1274, as are the move buttons of the edited copy dialog.
inline constexpr int IDC_ARCHIVES_UP = 1273;
inline constexpr int IDC_ARCHIVES_DOWN = 1274;

// ---- Archive entry dialog
inline constexpr int IDD_EDIT_ARCHIVE = 260;
inline constexpr int IDC_EDIT_ARCHIVE_FOLDER_NAME = 1007;
inline constexpr int IDC_EDIT_ARCHIVE_TITLE = 1008;

// ---- Backup dialog
inline constexpr int IDD_BACKUP = 264;
inline constexpr int IDC_BACKUP_ROOT = 1007;
inline constexpr int IDC_BACKUP_BROWSE = 1008;
// 1258 is the progress bar here, the upper bar of the CD image dialog and the running export's
// bar, but a title in the archives dialog, where progress messages would have no meaning.
inline constexpr int IDC_BACKUP_PROGRESS = 1258;
inline constexpr int IDC_BACKUP_NAME = 1322;

// ---- CD image export dialog
inline constexpr int IDD_CD_IMAGE = 253;
// The template makes this edit read-only, so the user cannot type a folder here; program code can
// still set its text.
inline constexpr int IDC_CD_IMAGE_EXPORT_DIR = 1007;
inline constexpr int IDC_CD_IMAGE_BROWSE = 1008;
inline constexpr int IDC_CD_IMAGE_FOLDER_NAME = 1257;
// Upper and lower describe the position: the template puts this bar at y 138 and the other at y
// 154, both under the single progress label at y 126.
inline constexpr int IDC_CD_IMAGE_UPPER = 1258;
inline constexpr int IDC_CD_IMAGE_LOWER = 1259;
inline constexpr int IDC_CD_IMAGE_TITLE = 1260;
inline constexpr int IDC_CD_IMAGE_DIR_LABEL = 1281;
// The label number is the list number plus one, both here (1307, 1308) and for the time list
// (1310, 1311). 1309 between them is the progress label, so the pairs do not form one run.
inline constexpr int IDC_CD_IMAGE_FORMAT = 1307;
inline constexpr int IDC_CD_IMAGE_FORMAT_LABEL = 1308;
inline constexpr int IDC_CD_IMAGE_PROGRESS_LABEL = 1309;
inline constexpr int IDC_CD_IMAGE_TIME_LIST = 1310;
inline constexpr int IDC_CD_IMAGE_TIME_LABEL = 1311;
inline constexpr int IDC_CD_IMAGE_PRE_ROLL = 1320;
inline constexpr int IDC_CD_IMAGE_FOLDER_LABEL = 1344;
// 1494 is the VoiceBoost check box of the CD image, conference file and MP3 export dialogs alike.
// The three names have to keep one value if any code treats these dialogs together.
inline constexpr int IDC_CD_IMAGE_VOICEBOOST = 1494;
// The check box, the minutes field and its unit label form one line of the template and have
// consecutive numbers, 1499 to 1501. The field holds free text, since its template entry sets no
// numeric style.
inline constexpr int IDC_CD_IMAGE_MARKERS = 1499;
inline constexpr int IDC_CD_IMAGE_MARKER_MINUTES = 1500;
inline constexpr int IDC_CD_IMAGE_MARKER_LABEL = 1501;

// ---- File conversion dialog
inline constexpr int IDD_CONVERT = 236;
// The four channel choices are consecutive, 1022 to 1025. On the recording options page 1022 and
// 1023 are mono and stereo too, but 1024 and 1025 have no name there.
inline constexpr int IDC_CONVERT_MONO = 1022;
inline constexpr int IDC_CONVERT_STEREO = 1023;
inline constexpr int IDC_CONVERT_LEFT = 1024;
inline constexpr int IDC_CONVERT_RIGHT = 1025;
inline constexpr int IDC_CONVERT_NEW_FILE_FORMAT = 1059;
inline constexpr int IDC_CONVERT_SOURCE_TEXT = 1143;
inline constexpr int IDC_CONVERT_PAIR_LIST = 1515;
inline constexpr int IDC_CONVERT_TYPE_LIST = 1518;

// ---- The running export's status line and bar, in the same place in the
// edited copy and the conference file dialogs
inline constexpr int IDC_EXPORT_RUN_STATUS = 1007;
// One pair of names serves two templates, so both must keep the line at 1007 and the bar at 1258.
// Renumbering either control in only one of the dialogs would leave the shared code without its
// target there.
inline constexpr int IDC_EXPORT_RUN_PROGRESS = 1258;

// ---- Edited copy dialog
inline constexpr int IDD_EDITED_COPY = 270;
inline constexpr int IDC_EDITED_COPY_EXPORT = 1008;
inline constexpr int IDC_EDITED_COPY_MOVE_UP = 1273;
inline constexpr int IDC_EDITED_COPY_MOVE_DOWN = 1274;
inline constexpr int IDC_EDITED_COPY_ORIGINAL = 1346;
inline constexpr int IDC_EDITED_COPY_EXPORTED = 1347;
inline constexpr int IDC_EDITED_COPY_EXPORT_ALL = 1348;
// The numbers have gaps, 1350 for one and 1352 for all, so a loop over neighbouring numbers would
// hit values that have no name here.
inline constexpr int IDC_EDITED_COPY_REMOVE = 1350;
inline constexpr int IDC_EDITED_COPY_REMOVE_ALL = 1352;
inline constexpr int IDC_EDITED_COPY_EDIT_NOTE = 1356;
inline constexpr int IDC_EDITED_COPY_FILE_TYPE = 1358;

// ---- Conference file export dialog
inline constexpr int IDD_CF3 = 273;
inline constexpr int IDC_CF3_VOICEBOOST_CHECK = 1494;

// ---- MP3 export dialogs, simple and advanced
inline constexpr int IDD_MP3_ADVANCED = 244;
// The simple and the advanced template share the IDC_MP3 names below, so not every one of those
// names need exist in both. A lookup has to fit the template that is open.
inline constexpr int IDD_MP3_SIMPLE = 246;
inline constexpr int IDC_MP3_INPUT_TEXT = 1004;
inline constexpr int IDC_MP3_BIT_RATE_LIST = 1005;
inline constexpr int IDC_MP3_PROGRESS = 1006;
inline constexpr int IDC_MP3_QUALITY_LIST = 1007;
// 1007 has two names because the simple template numbers its controls apart from the other. Code
// shared by both dialogs has to know which is open before it treats 1007 as a list or as text.
inline constexpr int IDC_MP3_SIMPLE_FORMAT_TEXT = 1007;
inline constexpr int IDC_MP3_ADVANCED_BUTTON = 1008;
inline constexpr int IDC_MP3_VBR = 1009;
inline constexpr int IDC_MP3_CBR = 1010;
inline constexpr int IDC_MP3_DOWNMIX = 1011;
inline constexpr int IDC_MP3_INTENSITY = 1012;
inline constexpr int IDC_MP3_STATUS = 1013;
// The channel radios have to stay consecutive and in this order, because the two names for the
// ends of the range describe the run by its limits. A sixth choice could not simply be given any
// free number.
inline constexpr int IDC_MP3_MONO = 1016;
inline constexpr int IDC_MP3_STEREO = 1017;
inline constexpr int IDC_MP3_LEFT = 1018;
inline constexpr int IDC_MP3_RIGHT = 1019;
inline constexpr int IDC_MP3_ALL = 1020;
inline constexpr int IDC_MP3_FIRST_RADIO = IDC_MP3_MONO; // the channel radios run Mono..All
// Both ends are inclusive, so the range has 1020 - 1016 + 1 = 5 buttons. Counted from zero, the
// left channel is 1018 - 1016 = 2. The names are aliases and follow if the radios are renumbered.
inline constexpr int IDC_MP3_LAST_RADIO = IDC_MP3_ALL;
inline constexpr int IDC_MP3_INPUT_EDIT = 1227;
inline constexpr int IDC_MP3_OUTPUT_EDIT = 1228;
inline constexpr int IDC_MP3_VOICEBOOST_CHECK = 1494;

// ---- Progress and message dialog
inline constexpr int IDD_PROGRESS = 147;
// Close is 1005 and far is 1006, the same as in the real-time VoiceBoost and VoiceBoost
// preferences dialogs.
inline constexpr int IDC_PROGRESS_MIC_CLOSE = 1005;
inline constexpr int IDC_PROGRESS_MIC_FAR = 1006;
// The first and second edits are swapped in number: 1 is 1008, 2 is 1007 and 3 is 1009. Adding a
// field index to a base would fill the wrong boxes.
inline constexpr int IDC_PROGRESS_METADATA_EDIT_2 = 1007;
inline constexpr int IDC_PROGRESS_METADATA_EDIT_1 = 1008;
inline constexpr int IDC_PROGRESS_METADATA_EDIT_3 = 1009;
inline constexpr int IDC_PROGRESS_MESSAGE_TEXT = 1017;
// The labels have the same swap as the edits, so each label is its edit plus 19: 1007 gives 1026,
// 1008 gives 1027 and 1009 gives 1028.
inline constexpr int IDC_PROGRESS_METADATA_LABEL_2 = 1026;
inline constexpr int IDC_PROGRESS_METADATA_LABEL_1 = 1027;
inline constexpr int IDC_PROGRESS_METADATA_LABEL_3 = 1028;
inline constexpr int IDC_PROGRESS_BIT_RATE_LIST = 1067;
inline constexpr int IDC_PROGRESS_APPLY_CHECK = 1068;
inline constexpr int IDC_PROGRESS_BIT_RATE_LABEL = 1145;
inline constexpr int IDC_PROGRESS_VOICEBOOST_GROUP = 1249;
inline constexpr int IDC_PROGRESS_MIC_GROUP = 1250;

// ---- File properties dialog
inline constexpr int IDD_FILE_PROPERTIES = 186;
inline constexpr int IDC_FILE_PROPERTIES_FOLDER = 1007;
// From the name to the associated entry the fields are consecutive, 1111 to 1119. The folder
// (1007) and the audio type (1142) lie outside, so a loop over the run misses both.
inline constexpr int IDC_FILE_PROPERTIES_NAME = 1111;
inline constexpr int IDC_FILE_PROPERTIES_CREATED = 1112;
inline constexpr int IDC_FILE_PROPERTIES_MODIFIED = 1113;
inline constexpr int IDC_FILE_PROPERTIES_SIZE = 1114;
inline constexpr int IDC_FILE_PROPERTIES_DURATION = 1115;
inline constexpr int IDC_FILE_PROPERTIES_SAMPLE_RATE = 1116;
inline constexpr int IDC_FILE_PROPERTIES_SAMPLE_SIZE = 1117;
inline constexpr int IDC_FILE_PROPERTIES_CHANNELS = 1118;
inline constexpr int IDC_FILE_PROPERTIES_ASSOCIATED = 1119;
inline constexpr int IDC_FILE_PROPERTIES_AUDIO_TYPE = 1142;

// ---- New recording name dialog
inline constexpr int IDD_FILE_NAME = 185;
inline constexpr int IDC_FILE_NAME_NAME = 1007;
inline constexpr int IDC_FILE_NAME_TEMPLATE = 1008;
// The same number as the type list on the recording options page, 1217, though the two lists live
// in different windows.
inline constexpr int IDC_FILE_NAME_TYPE_LIST = 1217;
inline constexpr int IDC_FILE_NAME_QUALITY = 1512;

// ---- Agenda panel
inline constexpr int IDD_AGENDA_PANEL = 278;
inline constexpr int IDC_AGENDA_PANEL_ADD_ITEM = 1008;
inline constexpr int IDC_AGENDA_PANEL_EDIT_AGENDA = 1158;
inline constexpr int IDC_AGENDA_PANEL_TITLE = 1284;
inline constexpr int IDC_AGENDA_PANEL_LIST = 1381;
// The panel's own up and down buttons, 1526 and 1527, are unrelated to the editor's 1288 and 1289.
// The display page uses the same two numbers for a layout choice and the touch option.
inline constexpr int IDC_AGENDA_PANEL_UP_BUTTON = 1526;
inline constexpr int IDC_AGENDA_PANEL_DOWN_BUTTON = 1527;

// ---- Agenda editor
inline constexpr int IDD_EDIT_AGENDA = 241;
inline constexpr int IDC_EDIT_AGENDA_TEXT_FILE = 1007;
inline constexpr int IDC_EDIT_AGENDA_OPEN = 1008;
inline constexpr int IDC_EDIT_AGENDA_COPY_TEMPLATE = 1176;
inline constexpr int IDC_EDIT_AGENDA_ITEMS = 1177;
inline constexpr int IDC_EDIT_AGENDA_ADD_NEW = 1189;
inline constexpr int IDC_EDIT_AGENDA_TEXT_LINES = 1214;
inline constexpr int IDC_EDIT_AGENDA_EDIT_ITEM = 1216;
inline constexpr int IDC_EDIT_AGENDA_DELETE_ITEM = 1221;
inline constexpr int IDC_EDIT_AGENDA_TEMPLATE_NAME = 1223;
inline constexpr int IDC_EDIT_AGENDA_SAVE_AS = 1224;
inline constexpr int IDC_EDIT_AGENDA_CREATE_FROM_TEXT = 1225;
inline constexpr int IDC_EDIT_AGENDA_TITLE = 1284;
inline constexpr int IDC_EDIT_AGENDA_UP = 1288;
// 1289 is the down button only in this editor. In the note and marker editors it is the no-archive
// control, so a click handler must not be shared between them by number.
inline constexpr int IDC_EDIT_AGENDA_DOWN = 1289;
inline constexpr int IDC_EDIT_AGENDA_EDIT_MARKERS = 1370;
inline constexpr int IDC_EDIT_AGENDA_ITEMS_GROUP = 1509;
inline constexpr int IDC_EDIT_AGENDA_TEXT_GROUP = 1510;
inline constexpr int IDC_EDIT_AGENDA_MARKERS_HINT = 1511;

// ---- Agenda item dialog
inline constexpr int IDD_AGENDA_ITEM = 243;
// Details at 1168 and title at 1179 recur in the note editor and the note details dialog, where
// 1168 again holds the longer text.
inline constexpr int IDC_AGENDA_ITEM_DETAILS = 1168;
inline constexpr int IDC_AGENDA_ITEM_TITLE = 1179;

// ---- Note editor
inline constexpr int IDD_NOTE_EDITOR = 239;
// Time and time of day are 1007 and 1008 in the note details dialog as well, which together with
// 1168 and 1179 makes four numbers the two dialogs have in common.
inline constexpr int IDC_NOTE_EDITOR_TIME = 1007;
inline constexpr int IDC_NOTE_EDITOR_TIME_OF_DAY = 1008;
inline constexpr int IDC_NOTE_EDITOR_TYPE = 1166;
inline constexpr int IDC_NOTE_EDITOR_DETAILS = 1168;
inline constexpr int IDC_NOTE_EDITOR_TITLE = 1179;
// Play, stop, back and forward are consecutive, 1240 to 1243, but differ from the main form's
// transport numbers, so the editor's buttons need their own handlers.
inline constexpr int IDC_NOTE_EDITOR_PLAY = 1240;
inline constexpr int IDC_NOTE_EDITOR_STOP = 1241;
inline constexpr int IDC_NOTE_EDITOR_BACK = 1242;
inline constexpr int IDC_NOTE_EDITOR_FORWARD = 1243;
inline constexpr int IDC_NOTE_EDITOR_NO_ARCHIVE = 1289;
inline constexpr int IDC_NOTE_EDITOR_CUT_AUDIO = 1290;
inline constexpr int IDC_NOTE_EDITOR_NEW_CD_FOLDER = 1321;

// ---- Marker editor
inline constexpr int IDD_EDIT_MARKER = 275;
inline constexpr int IDC_EDIT_MARKER_TEXT = 1008;
inline constexpr int IDC_EDIT_MARKER_NO_ARCHIVE = 1289;
inline constexpr int IDC_EDIT_MARKER_KEYS = 1365;
inline constexpr int IDC_EDIT_MARKER_SEPARATE_NOTE = 1483;

// ---- Note details dialog
inline constexpr int IDD_NOTE_DETAILS = 289;
inline constexpr int IDC_NOTE_DETAILS_TIME = 1007;
inline constexpr int IDC_NOTE_DETAILS_TIME_OF_DAY = 1008;
inline constexpr int IDC_NOTE_DETAILS_TEXT = 1168;
inline constexpr int IDC_NOTE_DETAILS_TITLE = 1179;

// ---- Markers panel
inline constexpr int IDD_MARKERS_PANEL = 279;
// Up and down are 1008 and 1009 here, whereas on the agenda panel 1008 adds an item. Code that
// drives both panels has to go by the names.
inline constexpr int IDC_MARKERS_PANEL_UP_BUTTON = 1008;
inline constexpr int IDC_MARKERS_PANEL_DOWN_BUTTON = 1009;
// The panel and the preferences page both number their marker list 1364, but they are two separate
// lists, each found through its own parent window.
inline constexpr int IDC_MARKERS_PANEL_LIST = 1364;
inline constexpr int IDC_MARKERS_PANEL_EDIT_MARKERS = 1370;
inline constexpr int IDC_MARKERS_PANEL_ADD = 1371;

// ---- Markers preferences page
inline constexpr int IDD_MARKERS_PAGE = 274;
inline constexpr int IDC_MARKERS_PAGE_EDIT = 1008;
inline constexpr int IDC_MARKERS_PAGE_CLEAR_ALL = 1361;
inline constexpr int IDC_MARKERS_PAGE_LIST = 1364;
inline constexpr int IDC_MARKERS_PAGE_DELETE = 1367;
inline constexpr int IDC_MARKERS_PAGE_SAVE = 1368;
inline constexpr int IDC_MARKERS_PAGE_LOAD = 1369;

// ---- Foot pedal preferences page
inline constexpr int IDD_PEDAL = 254;
inline constexpr int IDC_PEDAL_CENTER_UNTIL_NEXT = 1005;
inline constexpr int IDC_PEDAL_CENTER_WHILE_PRESSED = 1006;
// The left and right seconds are 1007 and 1009 with the test button between them at 1008. Stepping
// by one from the left field lands on a button.
inline constexpr int IDC_PEDAL_LEFT_SECONDS = 1007;
inline constexpr int IDC_PEDAL_TEST_BUTTON = 1008;
inline constexpr int IDC_PEDAL_RIGHT_SECONDS = 1009;
// Left, center and right are consecutive, and each pedal's action is its enable control plus 45:
// 1261 gives 1306, 1262 gives 1307 and 1263 gives 1308. Keep this order in both runs if code
// counts pedals.
inline constexpr int IDC_PEDAL_LEFT_ENABLE = 1261;
inline constexpr int IDC_PEDAL_CENTER_ENABLE = 1262;
inline constexpr int IDC_PEDAL_RIGHT_ENABLE = 1263;
inline constexpr int IDC_PEDAL_AUTO_REWIND = 1283;
// The key controls of the left and center pedals are interleaved. Left has 1296, 1297 and 1299,
// center has 1298, 1300 and 1301, and only the right pedal has a plain run from 1302 to 1304. A
// pedal index cannot be turned into a number here, so name each control.
inline constexpr int IDC_PEDAL_LEFT_SHIFT = 1296;
inline constexpr int IDC_PEDAL_LEFT_CTRL = 1297;
inline constexpr int IDC_PEDAL_CENTER_SHIFT = 1298;
inline constexpr int IDC_PEDAL_LEFT_KEY_COMBO = 1299;
inline constexpr int IDC_PEDAL_CENTER_CTRL = 1300;
inline constexpr int IDC_PEDAL_CENTER_KEY_COMBO = 1301;
inline constexpr int IDC_PEDAL_RIGHT_SHIFT = 1302;
inline constexpr int IDC_PEDAL_RIGHT_CTRL = 1303;
inline constexpr int IDC_PEDAL_RIGHT_KEY_COMBO = 1304;
inline constexpr int IDC_PEDAL_VIRTUAL_KEYS = 1305;
inline constexpr int IDC_PEDAL_LEFT_ACTION = 1306;
inline constexpr int IDC_PEDAL_CENTER_ACTION = 1307;
inline constexpr int IDC_PEDAL_RIGHT_ACTION = 1308;
// Only the left and right pedals have such a pair, and the right one lies five higher: 1314 and
// 1315 against 1319 and 1320.
inline constexpr int IDC_PEDAL_LEFT_TOGGLE = 1314;
inline constexpr int IDC_PEDAL_LEFT_REWIND = 1315;
inline constexpr int IDC_PEDAL_RIGHT_TOGGLE = 1319;
inline constexpr int IDC_PEDAL_RIGHT_FORWARD = 1320;
// The groups run center, left, right, unlike the enable and action controls, which run left,
// center, right. An index that works for those picks the wrong frame here.
inline constexpr int IDC_PEDAL_CENTER_GROUP = 1611;
inline constexpr int IDC_PEDAL_LEFT_GROUP = 1612;
inline constexpr int IDC_PEDAL_RIGHT_GROUP = 1613;

// ---- Recording array devices dialog
inline constexpr int IDD_DEVICE_ARRAY = 287;
inline constexpr int IDC_DEVICE_ARRAY_DEFAULT = 1008;
// Only the first combo is named, and 1035 is also the record combo of the hardware page. Other
// combos of this dialog have to be reached by counting from here, so the numbers after it should
// stay free for them.
inline constexpr int IDC_DEVICE_ARRAY_FIRST_COMBO = 1035;

// ---- Hardware preferences page
inline constexpr int IDD_HARDWARE = 166;
inline constexpr int IDC_HARDWARE_DISK_UPDATE = 1007;
inline constexpr int IDC_HARDWARE_SET_REMOVABLE_RECORD = 1008;
inline constexpr int IDC_HARDWARE_SET_REMOVABLE_PLAYBACK = 1009;
// The four combos take every second number, 1035, 1037, 1039 and 1041. The numbers between them
// have no name on this page.
inline constexpr int IDC_HARDWARE_RECORD_COMBO = 1035;
inline constexpr int IDC_HARDWARE_ARRAY_COMBO = 1037;
inline constexpr int IDC_HARDWARE_PLAYBACK_COMBO = 1039;
inline constexpr int IDC_HARDWARE_SOURCE_COMBO = 1041;
inline constexpr int IDC_HARDWARE_MIC_INPUT = 1084;
inline constexpr int IDC_HARDWARE_LINE_INPUT = 1085;
inline constexpr int IDC_HARDWARE_LEVEL_CONTROL = 1245;
inline constexpr int IDC_HARDWARE_PRIORITY = 1246;
inline constexpr int IDC_HARDWARE_PLAY_BUFFERS = 1247;
inline constexpr int IDC_HARDWARE_PLAY_BUFFER_MS = 1248;
inline constexpr int IDC_HARDWARE_RECORD_BUFFER = 1249;
// The recording and playback controls for removable devices are mixed in one run, 1276 to 1284, at
// uneven distances: device 1276 and 1279, use 1278 and 1281, automatic 1280 and 1284, clear 1282
// and 1283. No constant leads from one side to the other.
inline constexpr int IDC_HARDWARE_REMOVABLE_RECORD = 1276;
inline constexpr int IDC_HARDWARE_REMOVABLE_SOURCE = 1277;
inline constexpr int IDC_HARDWARE_USE_REMOVABLE_RECORD = 1278;
inline constexpr int IDC_HARDWARE_REMOVABLE_PLAYBACK = 1279;
inline constexpr int IDC_HARDWARE_AUTO_RECORD = 1280;
inline constexpr int IDC_HARDWARE_USE_REMOVABLE_PLAYBACK = 1281;
inline constexpr int IDC_HARDWARE_CLEAR_RECORD = 1282;
inline constexpr int IDC_HARDWARE_CLEAR_PLAYBACK = 1283;
inline constexpr int IDC_HARDWARE_AUTO_PLAYBACK = 1284;
inline constexpr int IDC_HARDWARE_FORCE_44K_PLAYBACK = 1292;
inline constexpr int IDC_HARDWARE_ARRAY_COUNT = 1426;
inline constexpr int IDC_HARDWARE_ARRAY_LABEL = 1427;
inline constexpr int IDC_HARDWARE_MONITOR_COMBO = 1431;
inline constexpr int IDC_HARDWARE_MONITOR_DELAY = 1437;
// The recording counterpart of 1292, numbered far away at 1456, so the two 44K switches have to be
// handled by name.
inline constexpr int IDC_HARDWARE_FORCE_44K_RECORD = 1456;
inline constexpr int IDC_HARDWARE_ALLOW_SPEAKER = 1464;
inline constexpr int IDC_HARDWARE_LIVE_MONITORING = 1465;
inline constexpr int IDC_HARDWARE_ARRAY_EDIT = 1477;

// ---- Files preferences page
inline constexpr int IDD_FILES_PAGE = 107;
inline constexpr int IDC_FILES_PAGE_RECORD_DIR = 1007;
inline constexpr int IDC_FILES_PAGE_BROWSE_RECORD = 1008;
// Folder fields and their browse buttons do not sit side by side in number. The LAN folder is 1011
// with browse 1263, the backup folder 1264 with browse 1012, and the web folder 1013 with browse
// 1265. Taking 1012 for the LAN browse button would change the backup folder instead.
inline constexpr int IDC_FILES_PAGE_LAN_DIR = 1011;
inline constexpr int IDC_FILES_PAGE_BROWSE_BACKUP = 1012;
inline constexpr int IDC_FILES_PAGE_WEB_DIR = 1013;
inline constexpr int IDC_FILES_PAGE_PREFIX = 1042;
inline constexpr int IDC_FILES_PAGE_USE_LAST_DIR = 1144;
inline constexpr int IDC_FILES_PAGE_TIME_AVAILABLE = 1256;
inline constexpr int IDC_FILES_PAGE_STORE_IN_ORIGINAL = 1262;
inline constexpr int IDC_FILES_PAGE_BROWSE_LAN = 1263;
inline constexpr int IDC_FILES_PAGE_BACKUP_DIR = 1264;
inline constexpr int IDC_FILES_PAGE_BROWSE_WEB = 1265;
inline constexpr int IDC_FILES_PAGE_AUTO_ARCHIVE = 1266;
inline constexpr int IDC_FILES_PAGE_EXPORT_GROUP = 1325;
inline constexpr int IDC_FILES_PAGE_WEB_LABEL = 1326;
inline constexpr int IDC_FILES_PAGE_LAN_LABEL = 1327;
inline constexpr int IDC_FILES_PAGE_BACKUP_LABEL = 1328;
// Browser, program and both are consecutive, 1473 to 1475. The health control follows at once at
// 1476, so a range that runs one too far would include it.
inline constexpr int IDC_FILES_PAGE_PLAY_BROWSER = 1473;
inline constexpr int IDC_FILES_PAGE_PLAY_PROGRAM = 1474;
inline constexpr int IDC_FILES_PAGE_PLAY_BOTH = 1475;
inline constexpr int IDC_FILES_PAGE_HEALTH = 1476;

// ---- Notes and display preferences page
inline constexpr int IDD_DISPLAY_PAGE = 269;
inline constexpr int IDC_DISPLAY_PAGE_LOW_DB = 1007;
inline constexpr int IDC_DISPLAY_PAGE_LOW_SECONDS = 1008;
// The slow pair is edit 1010 with slider 1442 and the speed pair edit 1011 with slider 1443. The
// VoiceBoost slider table below uses exactly the same pairs for slowing down and speeding up.
inline constexpr int IDC_DISPLAY_PAGE_SLOW_EDIT = 1010;
inline constexpr int IDC_DISPLAY_PAGE_SPEED_EDIT = 1011;
inline constexpr int IDC_DISPLAY_PAGE_LOW_NOTES = 1345;
inline constexpr int IDC_DISPLAY_PAGE_SLOW_SLIDER = 1442;
inline constexpr int IDC_DISPLAY_PAGE_SPEED_SLIDER = 1443;
inline constexpr int IDC_DISPLAY_PAGE_LEVEL_DEFAULTS = 1489;
inline constexpr int IDC_DISPLAY_PAGE_SPEED_DEFAULTS = 1490;
inline constexpr int IDC_DISPLAY_PAGE_SMALL = 1520;
inline constexpr int IDC_DISPLAY_PAGE_POPUP = 1521;
// The layout choices are 1524 to 1526 inclusive, three in all, so the floating close layout has
// index 1525 - 1524 = 1. The touch option takes 1527, which leaves no room to extend the run at
// its end.
inline constexpr int IDC_DISPLAY_PAGE_LAYOUT_FIRST = 1524;
inline constexpr int IDC_DISPLAY_PAGE_LAYOUT_FLOATING_CLOSE = 1525;
inline constexpr int IDC_DISPLAY_PAGE_LAYOUT_LAST = 1526;
inline constexpr int IDC_DISPLAY_PAGE_TOUCH = 1527;
inline constexpr int IDC_DISPLAY_PAGE_FULL_SCREEN = 1535;
inline constexpr int IDC_DISPLAY_PAGE_NOTES_MODE = 1536;
inline constexpr int IDC_DISPLAY_PAGE_LIVE_TRANSCRIPTION = 1537;
inline constexpr int IDC_DISPLAY_PAGE_FONT = 1540;
inline constexpr int IDC_DISPLAY_PAGE_ACCESSIBILITY = 1541;

// ---- Recording options page
inline constexpr int IDD_RECORDING = 167;
inline constexpr int IDC_RECORDING_CUSTOM_NAME = 1007;
inline constexpr int IDC_RECORDING_SET_DEFAULTS = 1008;
// The output format radios have input twins 29 higher: 1020 gives 1049, 1021 gives 1050, 1022
// gives 1051 and 1023 gives 1052. Mixing up the two sets would change the wrong side of the
// conversion.
inline constexpr int IDC_RECORDING_BITS8_OUT = 1020;
inline constexpr int IDC_RECORDING_BITS16_OUT = 1021;
inline constexpr int IDC_RECORDING_MONO_OUT = 1022;
inline constexpr int IDC_RECORDING_STEREO_OUT = 1023;
inline constexpr int IDC_RECORDING_BITS8_IN = 1049;
inline constexpr int IDC_RECORDING_BITS16_IN = 1050;
inline constexpr int IDC_RECORDING_MONO_IN = 1051;
inline constexpr int IDC_RECORDING_STEREO_IN = 1052;
inline constexpr int IDC_RECORDING_FILE_TYPE = 1060;
inline constexpr int IDC_RECORDING_APPEND = 1086;
inline constexpr int IDC_RECORDING_TYPE_LIST = 1217;
inline constexpr int IDC_RECORDING_UNDO = 1231;
inline constexpr int IDC_RECORDING_CONFIRM_STOP = 1233;
inline constexpr int IDC_RECORDING_TWO_CHANNEL = 1318;
inline constexpr int IDC_RECORDING_MP3_RATES = 1343;
inline constexpr int IDC_RECORDING_DEVICE_COUNT = 1430;
inline constexpr int IDC_RECORDING_RECORD_VOICEBOOST = 1459;
inline constexpr int IDC_RECORDING_EXPORT_VOICEBOOST = 1460;
// Nine recording types are numbered without a gap from 1131 to 1139. Custom is 1136, in the
// middle, so it cannot be recognised as the last entry. The main form uses 1131 to 1135 for its
// own buttons.
inline constexpr int IDC_RECORDING_TYPE_MULTICHANNEL = 1131;
inline constexpr int IDC_RECORDING_TYPE_MEETING = 1132;
inline constexpr int IDC_RECORDING_TYPE_DICTATION = 1133;
inline constexpr int IDC_RECORDING_TYPE_LECTURE = 1134;
inline constexpr int IDC_RECORDING_TYPE_CD = 1135;
inline constexpr int IDC_RECORDING_TYPE_CUSTOM = 1136;
inline constexpr int IDC_RECORDING_TYPE_MEETING_STEREO = 1137;
inline constexpr int IDC_RECORDING_TYPE_MEETING_2CHANNEL = 1138;
inline constexpr int IDC_RECORDING_TYPE_CONFERENCE = 1139;
// The input rates are consecutive, rising from 8K to 44K, and each output rate is its input twin
// plus 8: 1047 for 32K in gives 1055 for 32K out.
inline constexpr int IDC_RECORDING_RATE_IN_8K = 1045;
inline constexpr int IDC_RECORDING_RATE_IN_22K = 1046;
inline constexpr int IDC_RECORDING_RATE_IN_32K = 1047;
inline constexpr int IDC_RECORDING_RATE_IN_44K = 1048;
inline constexpr int IDC_RECORDING_RATE_OUT_8K = 1053;
inline constexpr int IDC_RECORDING_RATE_OUT_22K = 1054;
inline constexpr int IDC_RECORDING_RATE_OUT_32K = 1055;
inline constexpr int IDC_RECORDING_RATE_OUT_44K = 1056;
// The first radio of each group, which the radio exchange counts from.
inline constexpr int IDC_RECORDING_RATE_IN = IDC_RECORDING_RATE_IN_8K;
// Distances from this number give the rate's place: 32K out is 1055 - 1053 = 2 and 44K out is 3.
// Inserting a rate shifts the places after it, which matters wherever such an index is kept.
inline constexpr int IDC_RECORDING_RATE_OUT = IDC_RECORDING_RATE_OUT_8K;
inline constexpr int IDC_RECORDING_FIRST_QUALITY_RADIO = IDC_RECORDING_TYPE_MULTICHANNEL;
// Together with the first quality radio this spans 1139 - 1131 + 1 = 9 buttons, both ends
// included. A type added after the conference entry has to move this alias as well, or range
// checks would leave it out.
inline constexpr int IDC_RECORDING_LAST_RADIO = IDC_RECORDING_TYPE_CONFERENCE;

// ---- VoiceBoost editor
inline constexpr int IDD_EDIT_VOICEBOOST = 242;
// 1211 also restores defaults in the VoiceBoost preferences dialog, whereas the real-time dialog
// uses 1446 for that.
inline constexpr int IDC_EDIT_VOICEBOOST_FACTORY_DEFAULTS = 1211;
inline constexpr int IDC_EDIT_VOICEBOOST_SAVE = 1212;
inline constexpr int IDC_EDIT_VOICEBOOST_LOAD = 1213;
inline constexpr int IDC_EDIT_VOICEBOOST_UPDATE = 1432;
inline constexpr int IDC_EDIT_VOICEBOOST_SPEED_UP = 1434;
inline constexpr int IDC_EDIT_VOICEBOOST_SLOW_DOWN = 1435;
inline constexpr int IDC_EDIT_VOICEBOOST_NORMAL = 1447;
inline constexpr int IDC_EDIT_VOICEBOOST_SLOW = 1448;
inline constexpr int IDC_EDIT_VOICEBOOST_FAST = 1449;
inline constexpr int IDC_EDIT_VOICEBOOST_SPEED_GROUP = 1609;
// The editor's fields take 1007 to 1014 and then continue at 1198. In the two slider dialogs 1007
// to 1013 are the value fields of other settings: 1008, for example, is a threshold here and the
// volume there.
inline constexpr int IDC_EDIT_VOICEBOOST_RUMBLE_FREQ = 1007;
inline constexpr int IDC_EDIT_VOICEBOOST_AGC_THRESHOLD = 1008;
inline constexpr int IDC_EDIT_VOICEBOOST_AGC2_GAIN = 1009;
inline constexpr int IDC_EDIT_VOICEBOOST_DE_ESSER = 1010;
inline constexpr int IDC_EDIT_VOICEBOOST_LIMITER_DOWN = 1011;
inline constexpr int IDC_EDIT_VOICEBOOST_LIMITER_UP = 1012;
inline constexpr int IDC_EDIT_VOICEBOOST_NOISE_SUPPRESSION = 1013;
inline constexpr int IDC_EDIT_VOICEBOOST_DC_TIME_CONST = 1014;
inline constexpr int IDC_EDIT_VOICEBOOST_BASS_FREQ = 1198;
inline constexpr int IDC_EDIT_VOICEBOOST_AGC1_GAIN = 1199;
inline constexpr int IDC_EDIT_VOICEBOOST_MID_FREQ = 1200;
inline constexpr int IDC_EDIT_VOICEBOOST_MID_GAIN = 1201;
inline constexpr int IDC_EDIT_VOICEBOOST_HI_FREQ = 1202;
// High gain and low pass each have three settings in the order low, medium, high: 1203 to 1205 and
// 1206 to 1208. Adding 3 leads from a gain to the low-pass field of the same level.
inline constexpr int IDC_EDIT_VOICEBOOST_HI_GAIN_LOW = 1203;
inline constexpr int IDC_EDIT_VOICEBOOST_HI_GAIN_MEDIUM = 1204;
inline constexpr int IDC_EDIT_VOICEBOOST_HI_GAIN_HIGH = 1205;
inline constexpr int IDC_EDIT_VOICEBOOST_LOW_PASS_LOW = 1206;
inline constexpr int IDC_EDIT_VOICEBOOST_LOW_PASS_MEDIUM = 1207;
inline constexpr int IDC_EDIT_VOICEBOOST_LOW_PASS_HIGH = 1208;
inline constexpr int IDC_EDIT_VOICEBOOST_AGC_TIME_CONST = 1209;
// The frames are numbered apart from the fields, from 1601 to 1608, with the speed group at 1609.
// They follow an order of their own, so a frame cannot be computed from its fields.
inline constexpr int IDC_EDIT_VOICEBOOST_DC_GROUP = 1601;
inline constexpr int IDC_EDIT_VOICEBOOST_AGC_GROUP = 1602;
inline constexpr int IDC_EDIT_VOICEBOOST_LIMITER_GROUP = 1603;
inline constexpr int IDC_EDIT_VOICEBOOST_LOW_PASS_GROUP = 1604;
inline constexpr int IDC_EDIT_VOICEBOOST_RUMBLE_GROUP = 1605;
inline constexpr int IDC_EDIT_VOICEBOOST_BASS_GROUP = 1606;
inline constexpr int IDC_EDIT_VOICEBOOST_MID_GROUP = 1607;
inline constexpr int IDC_EDIT_VOICEBOOST_HI_GROUP = 1608;

// ---- Real-time VoiceBoost dialog
inline constexpr int IDD_LIVE_VOICEBOOST = 283;
inline constexpr int IDC_LIVE_VOICEBOOST_CLOSE_MIC = 1005;
inline constexpr int IDC_LIVE_VOICEBOOST_FAR_MIC = 1006;
// Half speed is 1420 and the microphone choices are 1005 and 1006 in both the real-time and the
// preferences dialog.
inline constexpr int IDC_LIVE_VOICEBOOST_HALF_SPEED = 1420;
inline constexpr int IDC_LIVE_VOICEBOOST_DEFAULTS = 1446;
inline constexpr int IDC_LIVE_VOICEBOOST_HIDDEN1 = 1495;
inline constexpr int IDC_LIVE_VOICEBOOST_HIDDEN2 = 1496;
inline constexpr int IDC_LIVE_VOICEBOOST_VOICEBOOST_CONTROLS = 1621;
inline constexpr int IDC_LIVE_VOICEBOOST_SPEED_CONTROLS = 1622;

// ---- VoiceBoost preferences dialog
inline constexpr int IDD_VOICEBOOST_PREFS = 284;
inline constexpr int IDC_VOICEBOOST_PREFS_CLOSE_MIC = 1005;
inline constexpr int IDC_VOICEBOOST_PREFS_FAR_MIC = 1006;
inline constexpr int IDC_VOICEBOOST_PREFS_DEFAULTS = 1211;
inline constexpr int IDC_VOICEBOOST_PREFS_HALF_SPEED = 1420;
// OK and Cancel are 1467 and 1468 here, not the 1 and 2 of IDOK and IDCANCEL, so pressing them
// sends these numbers and the dialog has to close itself in their handlers.
inline constexpr int IDC_VOICEBOOST_PREFS_OK = 1467;
inline constexpr int IDC_VOICEBOOST_PREFS_CANCEL_BUTTON = 1468;
inline constexpr int IDC_VOICEBOOST_PREFS_CUSTOM = 1470;
inline constexpr int IDC_VOICEBOOST_PREFS_ENABLED = 1486;
inline constexpr int IDC_VOICEBOOST_PREFS_SPEED_UP_LABEL = 1487;
inline constexpr int IDC_VOICEBOOST_PREFS_SLOW_DOWN_LABEL = 1488;
inline constexpr int IDC_VOICEBOOST_PREFS_COPY_FROM_PLAYBACK = 1498;

// ---- The VoiceBoost sliders of the real-time and preferences dialogs: each
// slider with the field that shows its value
inline constexpr int IDC_VOICEBOOST_SLIDER_NOISE_GATE = 1439;
// The distance between slider and value field changes within the table. It is 432 up to the
// speed-up pair, as in 1439 and 1007, but 435 for the high filter and mid gain, 1447 with 1012 and
// 1448 with 1013. Pair them by name.
inline constexpr int IDC_VOICEBOOST_VALUE_NOISE_GATE = 1007;
inline constexpr int IDC_VOICEBOOST_SLIDER_VOLUME = 1440;
inline constexpr int IDC_VOICEBOOST_VALUE_VOLUME = 1008;
inline constexpr int IDC_VOICEBOOST_SLIDER_RUMBLE = 1441;
inline constexpr int IDC_VOICEBOOST_VALUE_RUMBLE = 1009;
// The mid gain has the higher slider number, 1448 against 1447 for the high filter, although it is
// listed first. On the main form these two numbers are the slow and normal speed controls.
inline constexpr int IDC_VOICEBOOST_SLIDER_MID_GAIN = 1448;
inline constexpr int IDC_VOICEBOOST_VALUE_MID_GAIN = 1013;
inline constexpr int IDC_VOICEBOOST_SLIDER_HIGH_FILTER = 1447;
inline constexpr int IDC_VOICEBOOST_VALUE_HIGH_FILTER = 1012;
inline constexpr int IDC_VOICEBOOST_SLIDER_SLOW_DOWN = 1442;
inline constexpr int IDC_VOICEBOOST_VALUE_SLOW_DOWN = 1010;
inline constexpr int IDC_VOICEBOOST_SLIDER_SPEED_UP = 1443;
inline constexpr int IDC_VOICEBOOST_VALUE_SPEED_UP = 1011;

// ---- About box
inline constexpr int IDD_ABOUT = 100;
inline constexpr int IDC_ABOUT_TEXT = 1226;
inline constexpr int IDC_ABOUT_EXTRA = 1453;

// ---- Monitor dialog
inline constexpr int IDD_MONITOR_DLG = 288;
// The slider, meters, scale and labels repeat the main form's numbers, but the channel list is
// 1479 here against 1390 for the main form's combo.
inline constexpr int IDC_MONITOR_DLG_VOLUME = 1011;
inline constexpr int IDC_MONITOR_DLG_LOWER_METER = 1012;
inline constexpr int IDC_MONITOR_DLG_UPPER_METER = 1013;
inline constexpr int IDC_MONITOR_DLG_SCALE = 1323;
inline constexpr int IDC_MONITOR_DLG_PLAYBACK_LABEL = 1399;
inline constexpr int IDC_MONITOR_DLG_LEVEL_METER = 1417;
inline constexpr int IDC_MONITOR_DLG_CHANNEL_LIST = 1479;

// ---- Operating system warning
inline constexpr int IDD_OS_WARNING = 261;
inline constexpr int IDC_OS_WARNING_DONT_SHOW_AGAIN = 1291;

// ---- Pause confirmation
inline constexpr int IDD_PAUSE_CONFIRM = 362;
inline constexpr int IDC_PAUSE_CONFIRM_TEXT = 1544;
inline constexpr int IDC_PAUSE_CONFIRM_ICON_PLACE = 1545;

// ---- Message dialog
inline constexpr int IDD_MESSAGE = 249;
// 1135 is also the main form's Pause button, so this text has to be set through the message
// dialog's own window.
inline constexpr int IDC_MESSAGE_PROBLEM_TEXT = 1135;
inline constexpr int IDC_MESSAGE_ADVICE_TEXT = 1451;

// ---- Commands: File menu
inline constexpr int ID_FILE_NEW = 57600;
// The open, new and close commands and the exit and about commands have the values MFC defines for
// the commands of the same names. The program's own commands lie in a separate band, from 32794 to
// 32952.
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_NEW_RECORDING = 32806;
inline constexpr int ID_OPEN_LAST_FILE = 32857;
inline constexpr int ID_OPEN_BACKUP = 32931;
inline constexpr int ID_APPEND = 32799;
inline constexpr int ID_RESTART = 32915;
inline constexpr int ID_DELETE_FILE = 32914;
inline constexpr int ID_RENAME = 32921;
inline constexpr int ID_FILE_PROPERTIES = 32824;
// The lowest of the program's own commands. It already exceeds 32767, so a command number must be
// kept as an int or an unsigned 16-bit value: stored in a signed 16-bit one, 32794 becomes -32742
// and matches none of these names.
inline constexpr int ID_MAKE_BACKUP = 32794;
inline constexpr int ID_AUTO_ARCHIVE = 32920;
inline constexpr int ID_COPY_FILE_NAME = 32877;
inline constexpr int ID_CONVERT = 32826;
inline constexpr int ID_IMPORT_MP3 = 32870;
inline constexpr int ID_EXPORT_MP3 = 32853;
inline constexpr int ID_CREATE_EDITED_COPY = 32879;
inline constexpr int ID_EXPORT_CF3 = 32881;
inline constexpr int ID_EXPORT_CD_IMAGE = 32861;
inline constexpr int ID_MANAGE_LAN_ARCHIVES = 32867;
inline constexpr int ID_MANAGE_WEB_ARCHIVES = 32872;
inline constexpr int ID_EXPORT_NOTES = 32856;

// ---- Commands: Edit menu and the undo of a recording
inline constexpr int ID_CANCEL_UNDO = 57644;
inline constexpr int ID_PREFERENCES = 32805;
// Both numbers need an entry wherever the preferences command is handled, enabled or disabled,
// since the message carries only the number of the route that was used.
inline constexpr int ID_PREFERENCES_ALT = 32804; // a second route to the same sheet
inline constexpr int ID_EDIT_VOICEBOOST = 32841;
inline constexpr int ID_NOTE_COPY = 32924;
inline constexpr int ID_NOTE_PASTE = 32925;
// Undoing the recording (32935), the plain undo (32807) and cancelling an undo (57644) arrive as
// different commands, so enabling one leaves the state of the others alone.
inline constexpr int ID_UNDO_RECORDING = 32935;
inline constexpr int ID_UNDO = 32807;

// ---- Commands: View and Agenda menus
inline constexpr int ID_VIEW_MARKERS = 32912;
inline constexpr int ID_VIEW_AGENDA = 32913;
inline constexpr int ID_COPY_AGENDA_FROM_TEMPLATE = 32846;
inline constexpr int ID_EDIT_MARKERS = 32929;
// The menu's route to the agenda editor, distinct from the main form's button 1133. Commands and
// control clicks both arrive as WM_COMMAND, and they cannot be confused because the control
// numbers here stay far below the command numbers.
inline constexpr int ID_EDIT_AGENDA = 32847;
inline constexpr int ID_CLEAR_AGENDA = 32848;
inline constexpr int ID_CREATE_TEMPLATE = 32849;
inline constexpr int ID_EDIT_TEMPLATE = 32850;
inline constexpr int ID_SAVE_AS_TEMPLATE = 32863;

// ---- Commands: Controls menu
inline constexpr int ID_CONTROLS_RECORD = 32938;
// The Controls menu has fifteen consecutive commands, 32938 to 32952, from record to find down.
// 32952 is the highest number in the program's own band, so a new command above it meets none of
// the existing ones.
inline constexpr int ID_CONTROLS_STOP = 32939;
inline constexpr int ID_CONTROLS_PLAY = 32940;
inline constexpr int ID_CONTROLS_PAUSE = 32941;
inline constexpr int ID_CONTROLS_BEGIN = 32942;
inline constexpr int ID_CONTROLS_REWIND = 32943;
inline constexpr int ID_CONTROLS_FORWARD = 32944;
inline constexpr int ID_CONTROLS_OPTIONS = 32945;
inline constexpr int ID_CONTROLS_MONITOR = 32946;
inline constexpr int ID_CONTROLS_NEW_NOTE = 32947;
inline constexpr int ID_CONTROLS_EDIT_NOTE = 32948;
inline constexpr int ID_CONTROLS_DELETE = 32949;
inline constexpr int ID_CONTROLS_FIND = 32950;
inline constexpr int ID_CONTROLS_FIND_UP = 32951;
inline constexpr int ID_CONTROLS_FIND_DOWN = 32952;

// ---- Commands: Help menu
inline constexpr int ID_HELP_PAGE = 32803;
inline constexpr int ID_ONLINE_SUPPORT = 32876;
inline constexpr int ID_ONLINE_SALES = 32919;
inline constexpr int ID_APP_ABOUT = 57664;

// ---- Commands of the keys alone (accelerators) and of the view
inline constexpr int ID_MARKER_KEY_FIRST = 32887; // F1..F12, then Shift+F1..Shift+F12
// The range includes both ends and has 32910 - 32887 + 1 = 24 keys. F1 is place 0, F12 is place 11
// (32898), Shift+F1 is place 12 (32899) and Shift+F12 is place 23. The next number is taken by
// ID_ADD_NOTE, so the range cannot grow upwards.
inline constexpr int ID_MARKER_KEY_LAST = 32910;
// This comes straight after the last marker key, so a range test on the marker keys has to stop at
// 32910, or Enter would be taken for a marker.
inline constexpr int ID_ADD_NOTE = 32911;            // Enter
inline constexpr int ID_FOCUS_SEARCH = 32916;        // Ctrl+F
inline constexpr int ID_FOCUS_NOTE_ENTRY = 32917;    // Ctrl+Enter
// A separate command from ID_ADD_NOTE, so the handler can tell from the number alone which of the
// two keys was used.
inline constexpr int ID_ADD_NOTE_WITH_EDITOR = 32918; // Insert
inline constexpr int ID_REFRESH_NOTES = 32845;
inline constexpr int ID_TOGGLE_LEFT_RIGHT = 32868;
