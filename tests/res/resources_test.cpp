// The resource tables and drawn bitmaps: every bitmap a template or the program
// names resolves at its size with distinct faces, ids are unique within a
// template, the texts fit in the dialog font, and the accelerators map
// the keys. Writes a contact sheet of every bitmap and shots of the templates to
// build/screens/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QKeySequence>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/win/Resources.h"
#include "res/ResourceParts.h"
#include "res/Resources.h"

using namespace platform::win;
using res::DialogUnitsToPixels;

// Fontconfig keeps its font cache until the process ends; that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// The application is built on the first call and the same object comes back afterwards, so any
// test may call it in any order. The 8 point font is set on the application itself, which makes it
// the default for widgets created later.
QApplication& App()
{
    // QApplication keeps a reference to argc and the argv pointers for its whole life, so these
    // are static and not locals of the lambda.
    static int argc = 1;
    static char name[] = "res_test";
    static char* argv[] = { name, nullptr };
    // The lambda runs once, as the initialiser of a static. The object is never deleted, so no
    // destructor of it runs among the static objects at process exit.
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QFont font("Liberation Sans");
        font.setPointSize(8);
        a->setFont(font);
        return a;
    }();
    return *app;
}

// The suite set-up runs once before the first of these tests. The application comes first because
// pixmaps and font metrics need a live QApplication; the tables are registered after it and then
// shared by the tests, which only read them.
class ResTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        App();
        res::RegisterAll();
    }
};

QString ScreensDir()
{
    // Test executables live in build/<kind>/tests; the shots go to build/screens.
    QDir dir(QCoreApplication::applicationDirPath() + "/../../screens");
    // Creates the directory itself with any missing parents, and succeeds if it is already there.
    // Saving an image does not create directories, so without this the first run in a new build
    // tree would fail.
    dir.mkpath(".");
    return dir.absolutePath();
}

// Returns the first control with this id, or nullptr if there is none. The pointer leads into the
// template's own list, so it is good only as long as that list is not changed. An id of -1 is
// shared by unnamed controls and would just give the first of them.
const ControlTemplate* Control(const DialogTemplate& d, int id)
{
    for (const ControlTemplate& c : d.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Converts a control's place from dialog units: 6 pixels to 4 units across and 13 to 8 down, with
// the fraction cut off. A control at (7, 5) lands at 42 / 4 = 10 and 65 / 8 = 8. The size goes
// through the same conversion that the bitmap size tests use, so shots and tests agree.
QRect PixelRect(const ControlTemplate& c)
{
    return QRect(QPoint(c.x * 6 / 4, c.y * 13 / 8), DialogUnitsToPixels(c.w, c.h));
}

// The bitmap names a bitmap button of a template draws.
std::vector<std::string> FacesOf(const ControlTemplate& c)
{
    // The control's text is only the stem; \"MYPLAY\" gives MYPLAYU, MYPLAYD and MYPLAYX. Nothing
    // is looked up here, so callers must check that each name resolves.
    return { c.text + "U", c.text + "D", c.text + "X" };
}

// Every bitmap name the program loads by name or number.
std::vector<std::string> NamedBitmaps()
{
    std::vector<std::string> names;
    // These are stems, and the inner loop gives each its three face letters. A stem belongs here
    // only if all three faces exist, because the test that walks the result stops at the first
    // name it cannot find.
    for (const char* set : { "MYRECORD", "MYSTOP", "MYPLAY", "MYPAUSE", "MYBEG", "MYRW", "MYFF", "MYARCH",
                             "MYBACKUP", "MYOPEN", "MYNEW", "MYOPTIONS", "MYLISKET", "MYMONITOR", "MYEDITNOTE",
                             "MYDELNOTE", "MYDETAILS", "MYFIND", "MYUP", "MYDOWN", "MYAGENDA", "MYDOCKET",
                             "MYMARKERS", "MYADDNOTE", "MYUNDO", "MYSEARCH", "MYEDITAGENDA", "MYMIXER",
                             "MYPLAYMONITORBIG", "MYCLOSEBIG", "MYADDAGENDAITEM", "MYADDDOCKETITEM",
                             "MYADDMARKER", "MYMARKERAGENDAUP", "MYMARKERAGENDADOWN", "MYPLAYS", "MYSTOPS",
                             "MYPAUSES", "MYBEGS", "MYRWS", "MYFFS", "MYRECS" })
        for (const char* face : { "U", "D", "X" })
            names.push_back(std::string(set) + face);
    // These names are used whole, since they do not come as a set of three faces. Numbered bitmaps
    // are looked up by their number written as text.
    for (const char* single : { "MYRECORDINGX", "MYRECINGSX", "MYCLOSEBIGGD", "265", "280", "281", "331", "332",
                                "129" })
        names.push_back(single);
    return names;
}

TEST_F(ResTest, EveryNamedBitmapResolvesAtItsNaturalSize)
{
    for (const std::string& name : NamedBitmaps()) {
        // The table entry and the drawn pixmap are checked separately: an entry may exist and
        // still draw nothing. Both checks are fatal because the size comparison reads the entry.
        const BitmapResource* b = FindBitmap(name);
        ASSERT_NE(b, nullptr) << name;
        const QPixmap pixmap = LoadBitmap(name);
        ASSERT_FALSE(pixmap.isNull()) << name;
        EXPECT_EQ(pixmap.size(), b->size) << name;
    }
    // Sizes a few windows depend on.
    const std::map<std::string, QSize> sizes = {
        { "MYRECORDU", QSize(90, 40) }, { "MYRECORDINGX", QSize(90, 40) }, { "MYUPX", QSize(16, 22) },
        { "MYADDNOTED", QSize(70, 22) }, { "MYCLOSEBIGGD", QSize(63, 42) }, { "265", QSize(147, 3) },
        { "280", QSize(771, 3) }, { "331", QSize(11, 11) }, { "332", QSize(11, 11) }, { "129", QSize(32, 32) },
    };
    // The loop above compares a pixmap only with its own table entry, so it would still pass if
    // both changed together. These literal sizes catch that.
    for (const auto& [name, size] : sizes)
        EXPECT_EQ(LoadBitmap(name).size(), size) << name;
    // Drawn at another size on request; unknown names are an error.
    EXPECT_EQ(LoadBitmap("331", QSize(17, 17)).size(), QSize(17, 17));
    // A failed lookup shows as a null pixmap or a null entry. A bare stem such as MYRECORD counts
    // as unknown too, since the names carry their face letter.
    EXPECT_TRUE(LoadBitmap("MYNOSUCHU").isNull());
    EXPECT_EQ(FindBitmap("MYRECORD"), nullptr);
}

// LoadBitmap is called without a size, so the bitmap's natural size must itself equal the
// control's box in pixels. A change to a control's w or h in a template therefore needs a matching
// change to its bitmap, and the reverse.
TEST_F(ResTest, EveryBitmapATemplateNamesResolvesAtTheTemplatesSize)
{
    for (int id : DialogIds()) {
        const DialogTemplate* d = FindDialog(id);
        for (const ControlTemplate& c : d->controls) {
            if (c.kind == ControlKind::BitmapButton) {
                for (const std::string& face : FacesOf(c)) {
                    const QPixmap pixmap = LoadBitmap(face);
                    // A missing face ends the test, while a wrong size below is only recorded, so
                    // one run lists the mismatches it meets.
                    ASSERT_FALSE(pixmap.isNull()) << id << " " << c.id << " " << face;
                    EXPECT_EQ(pixmap.size(), DialogUnitsToPixels(c.w, c.h)) << id << " " << c.id << " " << face;
                }
            } else if (c.kind == ControlKind::Bitmap) {
                const QPixmap pixmap = LoadBitmap(c.text);
                ASSERT_FALSE(pixmap.isNull()) << id << " " << c.id << " " << c.text;
                EXPECT_EQ(pixmap.size(), DialogUnitsToPixels(c.w, c.h)) << id << " " << c.id << " " << c.text;
            }
        }
    }
}

TEST_F(ResTest, UpDownAndDisabledFacesDiffer)
{
    const std::vector<std::string> names = BitmapNames();
    const std::set<std::string> all(names.begin(), names.end());
    int sets = 0;
    for (const std::string& name : names) {
        // The length test comes first: it keeps back() off an empty name, and it drops a lone
        // \"U\", which would leave an empty stem.
        if (name.size() < 2 || name.back() != 'U')
            continue;
        const std::string stem = name.substr(0, name.size() - 1);
        // A name may end in U without being the up face of a button. It counts as a set only when
        // its D and X partners are listed as well.
        if (!all.count(stem + "D") || !all.count(stem + "X"))
            continue;
        ++sets;
        // The pixmaps are turned into images because QImage compares by content, which QPixmap
        // does not offer.
        const QImage up = LoadBitmap(stem + "U").toImage();
        const QImage down = LoadBitmap(stem + "D").toImage();
        const QImage off = LoadBitmap(stem + "X").toImage();
        EXPECT_NE(up, down) << stem;
        EXPECT_NE(up, off) << stem;
        EXPECT_NE(down, off) << stem;
    }
    // Incomplete sets are skipped silently above, so a lost face would only lower this count. The
    // floor of 44 turns such a loss into a failure and keeps the loop from passing with nothing
    // compared.
    EXPECT_GE(sets, 44);
    // The recording faces of Record differ from its plain disabled ones.
    EXPECT_NE(LoadBitmap("MYRECORDINGX").toImage(), LoadBitmap("MYRECORDX").toImage());
    EXPECT_NE(LoadBitmap("MYRECINGSX").toImage(), LoadBitmap("MYRECSX").toImage());
    EXPECT_NE(LoadBitmap("331").toImage(), LoadBitmap("332").toImage());
    // The pressed Close face answers to both of its names.
    EXPECT_EQ(LoadBitmap("MYCLOSEBIGD").toImage(), LoadBitmap("MYCLOSEBIGGD").toImage());
}

// Ids are unique within a template (the unnamed statics aside): a lookup by id
// finds the one control the template means.
TEST_F(ResTest, IdsAreUniqueWithinEachTemplate)
{
    for (int id : DialogIds()) {
        // The set starts empty for each template, so the same id may be used again in another one.
        // insert() reports false in second when the id was already seen.
        std::set<int> seen;
        for (const ControlTemplate& c : FindDialog(id)->controls) {
            if (c.id != -1) {
                EXPECT_TRUE(seen.insert(c.id).second) << id << " " << c.id;
            }
        }
    }
}

// Everything here is compared in dialog units, without conversion to pixels. A control is either
// the one special id, or parked below the form's bottom edge, or wholly inside; one that starts
// inside and runs over an edge fails the last check.
TEST_F(ResTest, FormControlsLieInsideTheFormExceptTheParkedOnes)
{
    const DialogTemplate* form = FindDialog(291);
    const QRect inside(0, 0, form->w, form->h);
    int separators = 0;
    for (const ControlTemplate& c : form->controls) {
        const QRect r(c.x, c.y, c.w, c.h);
        if (c.kind == ControlKind::Bitmap && c.text == "280") {
            ++separators;
            // QRect's right() is the last column inside, x + w - 1, hence the + 1. A separator at
            // x 10 with width 5 has right() 14 and ends at 15.
            EXPECT_EQ(r.right() + 1, form->w) << "separator at " << c.y;
        }
        // This control must lie fully outside the form, on whichever side, and its hidden state is
        // not asked about. It is handled before the test on y, which knows only controls parked
        // below.
        if (c.id == 1516) {
            EXPECT_FALSE(inside.intersects(r));
            continue;
        }
        // A control whose top is at or under the form's height is parked. It has to be hidden, as
        // it is exempt from the containment check that follows.
        if (c.y >= form->h) {
            EXPECT_TRUE(c.state & StateHidden) << c.id << " parked but not hidden";
            continue;
        }
        EXPECT_TRUE(inside.contains(r)) << c.id << " " << c.text;
    }
    EXPECT_EQ(separators, 3);
}

// A combo box's height in a template is its dropped-down list's; closed it is
// one edit row high.
QRect ClosedRect(const ControlTemplate& c)
{
    const bool combo = c.kind == ControlKind::ComboBox || c.kind == ControlKind::DropList;
    // Only combo kinds are cut to 12 units: a height of 60 becomes 12, while one of 10 stays 10.
    // Without this the dropped-down lists would count as covering the controls beneath them.
    return QRect(c.x, c.y, c.w, combo ? std::min(c.h, 12) : c.h);
}

// Two controls of a template overlap only where the template says they may.
TEST_F(ResTest, ControlsOverlapOnlyWhereTheTemplateAllows)
{
    for (int id : DialogIds()) {
        const DialogTemplate* d = FindDialog(id);
        std::set<std::pair<int, int>> allowed;
        // A template may list a pair in either order, while the loops below meet it in the order
        // of the control list. Storing both directions lets the lookup use the ids as they come.
        for (auto [a, b] : d->overlapsAllowed) {
            allowed.insert({ a, b });
            allowed.insert({ b, a });
        }
        // Collects the overlaps really found, smaller id first, so that the closing loop can
        // detect allowances which no longer match anything. Moving controls apart therefore means
        // removing their allowance as well.
        std::set<std::pair<int, int>> used;
        for (size_t i = 0; i < d->controls.size(); ++i) {
            for (size_t j = i + 1; j < d->controls.size(); ++j) {
                const ControlTemplate& a = d->controls[i];
                const ControlTemplate& b = d->controls[j];
                const QRect ra = ClosedRect(a), rb = ClosedRect(b);
                // Rectangles that merely touch do not intersect: one at x 0 with width 10 covers
                // columns 0 to 9, and a neighbour at x 10 is clear of it.
                if (!ra.intersects(rb))
                    continue;
                // A group box frames the controls that lie wholly inside it.
                // (Templates that list such pairs still may.)
                if ((a.kind == ControlKind::GroupBox && ra.contains(rb))
                    || (b.kind == ControlKind::GroupBox && rb.contains(ra))) {
                    // A framed pair needs no allowance, but it is still recorded, so a template
                    // that lists it does not fail the check for unused allowances.
                    used.insert({ std::min(a.id, b.id), std::max(a.id, b.id) });
                    continue;
                }
                EXPECT_TRUE(allowed.count({ a.id, b.id })) << id << ": " << a.id << " over " << b.id;
                used.insert({ std::min(a.id, b.id), std::max(a.id, b.id) });
            }
        }
        // And every allowance names a real overlap.
        for (auto [a, b] : d->overlapsAllowed)
            EXPECT_TRUE(used.count({ std::min(a, b), std::max(a, b) })) << id << ": " << a << "/" << b;
    }
}

// Texts fit their boxes in the dialog font (Liberation Sans 8 pt, 6 x 13 units).
TEST_F(ResTest, TextsFitTheirBoxesInTheDialogFont)
{
    QFont font("Liberation Sans");
    font.setPointSize(8);
    // Qt quietly substitutes another family when the requested one is absent, and QFontInfo tells
    // which was really chosen. Measurements in a substitute would say nothing about the dialogs,
    // so the test stops here.
    ASSERT_EQ(QFontInfo(font).family(), "Liberation Sans") << "fonts-liberation2 is missing";
    const QFontMetricsF m(font);
    QStyle* style = App().style();
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth) +
                          style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    for (int id : DialogIds()) {
        for (const ControlTemplate& c : FindDialog(id)->controls) {
            // The text of a bitmap control is the name of its picture and is never drawn as text.
            if (c.text.empty() || c.kind == ControlKind::BitmapButton || c.kind == ControlKind::Bitmap)
                continue;
            const QString text = QString::fromStdString(c.text);
            const QSize box = DialogUnitsToPixels(c.w, c.h);
            int width = box.width();
            int margin = 0;
            if (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton)
                margin = indicator;
            else if (c.kind == ControlKind::PushButton || c.kind == ControlKind::DefPushButton)
                margin = 8;
            // Check boxes and radio buttons lose the width of their mark and its gap, push buttons
            // 8 pixels. A push button 75 pixels wide thus leaves 67 for its text.
            width -= margin;
            // A text that may wrap must fit with its whole advance, or it wraps;
            // one that may not is cut only where its ink passes the edge.
            const bool wraps = c.kind == ControlKind::Label || (c.style & StyleMultiLine);
            const QStringList lines = text.split('\n');
            int widest = 0;
            for (const QString& line : lines) {
                const qreal right = wraps ? m.horizontalAdvance(line) : m.tightBoundingRect(line).right();
                widest = std::max(widest, int(std::ceil(right)));
            }
            // The first line takes the font's height and each further one a line spacing. With a
            // height of 14 and a spacing of 15, three lines need 14 + 2 * 15 = 44.
            int height = int(std::ceil(m.height() + (lines.size() - 1) * m.lineSpacing()));
            // A line that is too wide gets a second chance if the control wraps: it is laid out
            // again within the width, which trades width for height. The width check below still
            // matters, because a single word wider than the box cannot be broken and sticks out.
            if (widest > width && wraps) {
                const QRectF needed = m.boundingRect(QRectF(0, 0, width, 1000), Qt::TextWordWrap, text);
                widest = int(std::ceil(needed.width()));
                height = int(std::ceil(needed.height()));
            }
            EXPECT_LE(widest, width) << id << " " << c.id << " " << c.text;
            // One-line controls centre their text; a pixel of its leading may go.
            EXPECT_LE(height, box.height() + (wraps ? 0 : 2)) << id << " " << c.id << " " << c.text;
        }
    }
}

// The texts the sound-system message is shown with fit its two text places.
TEST_F(ResTest, SoundSystemMessageTextsFitDialog249)
{
    QFont font("Liberation Sans");
    font.setPointSize(8);
    const QFontMetricsF m(font);
    const DialogTemplate* d = FindDialog(249);
    ASSERT_NE(d, nullptr);
    // The two places are filled in pairs, first with one message and then with another, so each id
    // appears twice and must have room for its longer text. The newlines in the last text count as
    // lines too.
    const std::pair<int, const char*> texts[] = {
        { 1135, "The Quendal sound system is not detected by the software. To fix this problem click EXIT, plug in "
                "the sound system and turn it on, then restart Quendal." },
        { 1451, "To work with a non-standard sound system, click CONTINUE and modify the Hardware settings. This "
                "should only be performed by a qualified technician." },
        { 1135, "Selecting Continue will display the Preferences Hardware dialog. Making changes to these settings "
                "may result in the system failing to work correctly." },
        { 1451, "To proceed with making changes to the hardware settings, click CONTINUE. \n\nIf you are not a "
                "qualified technician, click EXIT." },
    };
    for (const auto& [id, text] : texts) {
        const QSize box = DialogUnitsToPixels(Control(*d, id)->w, Control(*d, id)->h);
        // Word wrapping holds the text to the box's width, so height is what can run out. The 1000
        // is only a tall enough area to lay the text out in.
        const QRectF needed = m.boundingRect(QRectF(0, 0, box.width(), 1000), Qt::TextWordWrap | Qt::AlignHCenter,
                                             QString::fromUtf8(text));
        EXPECT_LE(std::ceil(needed.height()), box.height()) << text;
    }
}

TEST_F(ResTest, AcceleratorsMapTheKeysToTheirCommands)
{
    const AcceleratorTable* table = FindAccelerators(129);
    ASSERT_NE(table, nullptr);
    // Keyed by the parsed sequence and not by its spelling, so two spellings of one key collide
    // and emplace reports the second as a duplicate.
    std::map<QKeySequence, int> byKey;
    for (const AcceleratorEntry& e : table->entries) {
        // PortableText reads the names independently of the user's language. The two checks after
        // it reject an entry that parses to several strokes in a row, or to none, and one whose
        // key name is not recognised.
        const QKeySequence keys(QString::fromStdString(e.keys), QKeySequence::PortableText);
        ASSERT_EQ(keys.count(), 1) << e.keys;
        ASSERT_NE(keys[0].key(), Qt::Key_unknown) << e.keys;
        EXPECT_TRUE(byKey.emplace(keys, e.command).second) << "twice: " << e.keys;
    }
    // Only part of the table is spelled out here. Return and the keypad's Enter are different keys
    // to Qt, so both need an entry for the same command.
    const std::map<QKeySequence, int> expected = {
        { QKeySequence(Qt::CTRL | Qt::Key_Z), 32935 },     { QKeySequence(Qt::Key_Return), 32911 },
        { QKeySequence(Qt::Key_Enter), 32911 },            { QKeySequence(Qt::CTRL | Qt::Key_Return), 32917 },
        { QKeySequence(Qt::Key_Insert), 32918 },           { QKeySequence(Qt::CTRL | Qt::Key_C), 32924 },
        { QKeySequence(Qt::CTRL | Qt::Key_V), 32925 },     { QKeySequence(Qt::CTRL | Qt::Key_F), 32916 },
        { QKeySequence(Qt::CTRL | Qt::Key_N), 57600 },     { QKeySequence(Qt::CTRL | Qt::Key_O), 57601 },
        { QKeySequence(Qt::CTRL | Qt::Key_W), 57602 },     { QKeySequence(Qt::Key_F1), 32887 },
        { QKeySequence(Qt::Key_F12), 32898 },              { QKeySequence(Qt::SHIFT | Qt::Key_F1), 32899 },
        { QKeySequence(Qt::SHIFT | Qt::Key_F12), 32910 },  { QKeySequence(Qt::Key_F7), 32893 },
    };
    for (const auto& [keys, command] : expected) {
        ASSERT_TRUE(byKey.count(keys)) << keys.toString().toStdString();
        EXPECT_EQ(byKey.at(keys), command) << keys.toString().toStdString();
    }
    // Catches entries added to or dropped from the part of the table that is not listed above.
    EXPECT_EQ(byKey.size(), 36u);
}

TEST_F(ResTest, MainMenuHoldsItsPopupsAndItems)
{
    const MenuTemplate* menu = FindMenu(129);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> popups;
    for (const MenuItemTemplate& p : menu->items) {
        popups.push_back(p.text);
        // A top-level entry only opens its popup, so it carries no command id.
        EXPECT_EQ(p.id, 0);
    }
    EXPECT_EQ(popups, (std::vector<std::string>{ "&File", "&Edit", "&View", "&Agenda", "&Controls", "&Help" }));

    struct Spot {
        int popup, position, id;
        const char* text;
    };
    // Positions count from 0 and include separators, which are the spots with id 0 and an empty
    // text. Inserting an item shifts the later ones of its popup, so these positions and the
    // counts below must move with it.
    const Spot spots[] = {
        { 0, 0, 57600, "&New...\tCtrl+N" }, { 0, 6, 0, "" },  { 0, 15, 32826, "&Convert..." },
        { 0, 25, 57665, "E&xit" },          { 1, 7, 32935, "Undo\tCtrl+Z" }, { 2, 1, 32913, "Agenda" },
        { 3, 4, 0, "" },                     { 3, 7, 32863, "Save As Template..." },
        { 4, 3, 32941, "P&ause\ta" },       { 4, 9, 32945, "&Options\to" }, { 4, 17, 32952, "Find &Down\td" },
        { 5, 5, 57664, "&About..." },
    };
    for (const Spot& s : spots) {
        const auto& items = menu->items[s.popup].popup;
        // Fatal, because the lines after it index the list at this position.
        ASSERT_LT(size_t(s.position), items.size()) << s.popup;
        EXPECT_EQ(items[s.position].id, s.id) << s.popup << "/" << s.position;
        EXPECT_EQ(items[s.position].text, s.text) << s.popup << "/" << s.position;
        EXPECT_TRUE(items[s.position].popup.empty());
    }
    const size_t counts[] = { 26, 8, 2, 8, 18, 6 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(menu->items[i].popup.size(), counts[i]) << popups[i];
}

// The compact window's small transport set leaves room for the time field and
// the time line in a 400 x 200 window (its client area a little smaller).
TEST_F(ResTest, SmallTransportSetsFitTheCompactWindow)
{
    const int clientWidth = 392, clientHeight = 170;
    const QSize rec = LoadBitmap("MYRECSU").size();
    const QSize scale = LoadBitmap("265").size();
    // Walks along the first row: an 8 pixel margin, then each button's width and a 4 pixel gap.
    // After the loop x is where the time field may begin. Equal heights are required because later
    // rows are placed from the height of the record button alone.
    int x = 8;
    for (const char* name : { "MYRECSU", "MYSTOPSU", "MYPLAYSU", "MYPAUSESU" }) {
        const QSize s = LoadBitmap(name).size();
        EXPECT_EQ(s.height(), rec.height()) << name;
        x += s.width() + 4;
    }
    // The level meters are as wide as their scale and end 12 pixels from the right edge. With the
    // 147 pixel scale they start at 392 - 147 - 12 = 233, so the four buttons must end by x = 233
    // - 8 - 60 = 165.
    const int meters = clientWidth - scale.width() - 12;
    EXPECT_GE(meters - 8 - x, 60) << "time field too narrow";
    // The scale sits between two meters that share the button's height. With a 3 pixel scale a
    // height of 19 gives (19 - 3) / 2 = 8 and passes; 18 gives 7 and fails.
    EXPECT_GE((rec.height() - scale.height()) / 2, 8) << "level meters too thin";
    const int row2 = 8 + rec.height() + 6;
    const QSize fwd = LoadBitmap("MYFFSU").size();
    // The time line runs between the two buttons on its left and the one on its right, so widening
    // any of these three shortens it.
    const int lineLeft = 8 + LoadBitmap("MYBEGSU").width() + 4 + LoadBitmap("MYRWSU").width() + 4;
    EXPECT_GE(clientWidth - fwd.width() - 12 - 8 - lineLeft, 200) << "time line too short";
    const int listTop = row2 + fwd.height() + 6;
    // The notes list gets what remains between the second row and the bottom buttons. It must hold
    // three lines of 13 pixels, 39 in all, after a 12 pixel gap.
    const int bottomRow = clientHeight - LoadBitmap("MYADDNOTEU").height() - 14;
    EXPECT_GE(bottomRow - 12 - listTop, 3 * 13) << "notes list below three lines";
}

// Shots to look at: every bitmap on one labelled sheet, and each template built
// from plain widgets at its converted places.
TEST_F(ResTest, WritesTheContactSheetAndTemplateShots)
{
    const std::vector<std::string> names = BitmapNames();
    const int columns = 6, cellW = 170, cellH = 66;
    // Rounds up so that a part-filled last row gets its space: 13 names give 18 / 6 = 3 rows, 12
    // names give 17 / 6 = 2.
    const int rows = int(names.size() + columns - 1) / columns;
    QImage sheet(columns * cellW, rows * cellH, QImage::Format_ARGB32);
    sheet.fill(QColor(109, 119, 132));
    QPainter p(&sheet);
    QFont font("Liberation Sans");
    font.setPointSize(8);
    p.setFont(font);
    for (size_t i = 0; i < names.size(); ++i) {
        const int cx = int(i % columns) * cellW, cy = int(i / columns) * cellH;
        QPixmap pixmap = LoadBitmap(names[i]);
        // A bitmap wider than its cell is drawn again at 162 pixels with its height kept, so it
        // cannot run into the next cell. The caption is made from the redrawn pixmap: the 771 x 3
        // bitmap is labelled 162x3.
        if (pixmap.width() > cellW - 8)
            pixmap = LoadBitmap(names[i], QSize(cellW - 8, pixmap.height()));
        p.drawPixmap(cx + 4, cy + 18, pixmap);
        p.setPen(Qt::white);
        p.drawText(QRect(cx + 4, cy + 2, cellW - 8, 14), Qt::AlignLeft,
                   QString("%1 %2x%3").arg(QString::fromStdString(names[i])).arg(pixmap.width()).arg(pixmap.height()));
    }
    // The painter has to let go of the image before it is saved.
    p.end();
    const QString sheetPath = ScreensDir() + "/res_bitmaps.png";
    ASSERT_TRUE(sheet.save(sheetPath));

    for (int id : DialogIds()) {
        const DialogTemplate* d = FindDialog(id);
        // Template 291 is shot twice, first as it appears and then with its hidden controls too.
        // The others get only the first pass.
        for (bool all : { false, true }) {
            if (all && id != 291)
                continue;
            QWidget window;
            window.setFont(font);
            window.setAutoFillBackground(true);
            QPalette palette = window.palette();
            palette.setColor(QPalette::Window, QColor(109, 119, 132));
            palette.setColor(QPalette::WindowText, Qt::white);
            if (d->isForm)
                window.setPalette(palette);
            // Grows to the lowest control drawn, so that controls parked below the form are not
            // cut off in the second shot. Hidden controls skipped by the loop do not stretch the
            // first one.
            int bottom = d->h;
            for (const ControlTemplate& c : d->controls) {
                if ((c.state & StateHidden) && !all)
                    continue;
                bottom = std::max(bottom, c.y + c.h);
                const QString text = QString::fromStdString(c.text);
                // Each kind has to set this in the switch, since the placing code after it uses
                // the pointer unconditionally. A new control kind therefore needs a case here. The
                // window is the parent and deletes the widgets at the end of the pass.
                QWidget* w = nullptr;
                switch (c.kind) {
                case ControlKind::Label: {
                    auto* l = new QLabel(text, &window);
                    l->setWordWrap(true);
                    l->setAlignment((c.style & StyleRight)    ? Qt::AlignRight | Qt::AlignTop
                                    : (c.style & StyleCentre) ? Qt::AlignHCenter | Qt::AlignTop
                                                              : Qt::AlignLeft | Qt::AlignTop);
                    w = l;
                    break;
                }
                case ControlKind::Edit:
                    if (c.style & StyleMultiLine)
                        w = new QTextEdit(&window);
                    else
                        w = new QLineEdit(&window);
                    break;
                case ControlKind::PushButton:
                case ControlKind::DefPushButton:
                    w = new QPushButton(text, &window);
                    break;
                case ControlKind::CheckBox:
                    w = new QCheckBox(text, &window);
                    break;
                case ControlKind::RadioButton:
                    if (c.style & StyleMultiLine) {
                        // A radio mark with its text wrapped beside it.
                        w = new QWidget(&window);
                        auto* mark = new QRadioButton(w);
                        auto* label = new QLabel(text, w);
                        label->setWordWrap(true);
                        // Works out where a plain radio button would start its text, so wrapped
                        // and unwrapped ones line up. The mark is then centred on the first line
                        // of the text, not on the whole box.
                        const int indent = mark->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                                           mark->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
                        const int line = label->fontMetrics().height();
                        mark->move(0, (line - mark->sizeHint().height()) / 2);
                        label->setGeometry(indent, 0, PixelRect(c).width() - indent, PixelRect(c).height());
                        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                    } else {
                        w = new QRadioButton(text, &window);
                    }
                    break;
                case ControlKind::BitmapButton: {
                    auto* l = new QLabel(&window);
                    l->setPixmap(LoadBitmap(c.text + ((c.state & StateDisabled) ? "X" : "U")));
                    w = l;
                    break;
                }
                case ControlKind::Bitmap: {
                    auto* l = new QLabel(&window);
                    l->setPixmap(LoadBitmap(c.text));
                    w = l;
                    break;
                }
                case ControlKind::Icon: {
                    auto* l = new QLabel(&window);
                    l->setPixmap(App().style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
                    w = l;
                    break;
                }
                case ControlKind::ListBox:
                    w = new QListWidget(&window);
                    break;
                case ControlKind::ComboBox:
                case ControlKind::DropList:
                    w = new QComboBox(&window);
                    break;
                case ControlKind::Trackbar:
                    w = new QSlider((c.style & StyleVertical) ? Qt::Vertical : Qt::Horizontal, &window);
                    break;
                case ControlKind::ProgressBar: {
                    auto* bar = new QProgressBar(&window);
                    bar->setTextVisible(false);
                    // The default range is 0 to 100, so this shows a part-filled bar, in which
                    // both the filled and the empty look can be judged.
                    bar->setValue(60);
                    w = bar;
                    break;
                }
                case ControlKind::GroupBox:
                    // Behind the controls it frames, as the dialogs build it.
                    w = new QGroupBox(text, &window);
                    w->lower();
                    break;
                }
                QRect r = PixelRect(c);
                // The template height includes the dropped-down list, so the closed box takes the
                // height the widget itself asks for.
                if (c.kind == ControlKind::ComboBox || c.kind == ControlKind::DropList)
                    r.setHeight(w->sizeHint().height());
                w->setGeometry(r);
                // Bitmap buttons stay enabled because their disabled look is already in the X face
                // chosen above; a disabled label would have its picture greyed a second time.
                w->setEnabled(!(c.state & StateDisabled) || c.kind == ControlKind::BitmapButton);
            }
            window.resize(DialogUnitsToPixels(d->w, bottom));
            const QString path =
                ScreensDir() + QString("/res_%1%2%3.png").arg(d->isForm ? "form" : "dialog").arg(id).arg(all ? "_all" : "");
            // grab() renders the widget without it ever being shown, so no window opens during the
            // test.
            ASSERT_TRUE(window.grab().save(path)) << path.toStdString();
        }
    }
}

} // namespace
