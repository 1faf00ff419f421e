// The window in each language it speaks, whatever the environment asks for: its captions in that
// language, and every one of them whole inside its control at the designed size.
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTranslator>
#include <algorithm>
#include <vector>

#include "base/language.h"
#include "browser/t_drive_combo_box.h"
#include "form_fixture.h"
#include "mainwindow/plan_window.h"
#include "translations/translations.h"

namespace ostrel {
namespace {

using test::FormTest;

// The program speaks language until the end of the scope: its Qt-free texts, and the window's
// through that language's translators alone. Then it speaks as before, with the translators it
// had.
class ScopedLanguage {
public:
  explicit ScopedLanguage(Language language) : previous_(ActiveLanguage()) {
    for (QTranslator* translator : Installed()) {
      QCoreApplication::removeTranslator(translator);
      set_aside_.push_back(translator);
    }
    SetActiveLanguage(language);
    InstallTranslators(*qApp, language);
  }
  ~ScopedLanguage() {
    for (QTranslator* translator : Installed()) {
      if (std::find(set_aside_.begin(), set_aside_.end(), translator) != set_aside_.end()) continue;
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
    for (QTranslator* translator : set_aside_) QCoreApplication::installTranslator(translator);
    SetActiveLanguage(previous_);
  }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
  // InstallTranslators gives its translators to the application.
  static QList<QTranslator*> Installed() {
    return qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly);
  }
  Language previous_;
  std::vector<QTranslator*> set_aside_;
};

// The text as drawn: an accelerator's "&" is not shown, "&&" is one "&".
QString Drawn(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

// How much of the room the text takes: its advance, less the blank the last character leaves after
// its ink, where nothing is drawn (the full-width colon of "Before：" leaves 4 px of its 12).
int Width(const QString& text, const QFontMetrics& metrics) {
  const QString drawn = Drawn(text);
  if (drawn.isEmpty()) return 0;
  return metrics.horizontalAdvance(drawn) - std::max(0, metrics.rightBearing(drawn.back()));
}

// A caption in its control: where, what, how wide it is drawn and the room the control gives it.
struct Caption {
  std::string where;
  QString text;
  int wide;
  int room;
};

void Add(std::vector<Caption>& captions, const QWidget* control, const QString& where,
         const QString& text, const QFontMetrics& metrics, const QRect& room) {
  captions.push_back({where.toStdString() + " of a " + control->metaObject()->className(), text,
                      Width(text, metrics), room.width()});
}

// Every caption of window and the controls in it, with its room: a label's contents, a button's
// contents, a tab's text and a drop-down list's field.
std::vector<Caption> Captions(QWidget* window) {
  std::vector<Caption> captions;
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    Add(captions, label, QStringLiteral("text"), label->text(), label->fontMetrics(),
        label->contentsRect());
  }
  for (const QPushButton* button : window->findChildren<QPushButton*>()) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    Add(captions, button, QStringLiteral("text"), button->text(), button->fontMetrics(), room);
  }
  for (const QTabBar* tabs : window->findChildren<QTabBar*>()) {
    for (int i = 0; i < tabs->count(); ++i) {
      QStyleOptionTab option;
      option.initFrom(tabs);
      option.rect = tabs->tabRect(i);
      option.text = tabs->tabText(i);
      option.shape = tabs->shape();
      const QRect room = tabs->style()->subElementRect(QStyle::SE_TabBarTabText, &option, tabs);
      Add(captions, tabs, QStringLiteral("tab %1").arg(i), tabs->tabText(i), tabs->fontMetrics(),
          room);
    }
  }
  for (const QComboBox* list : window->findChildren<QComboBox*>()) {
    if (qobject_cast<const TDriveComboBox*>(list)) continue;  // names of drives, not captions
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    const QRect room = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, list);
    for (int i = 0; i < list->count(); ++i) {
      Add(captions, list, QStringLiteral("item %1").arg(i), list->itemText(i), list->fontMetrics(),
          room);
    }
  }
  return captions;
}

// Kana, kanji, Japanese punctuation or full-width forms: a word left in Japanese.
bool HasJapanese(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
           (u >= 0xFF00 && u <= 0xFFEF);
  });
}

TEST_F(FormTest, EveryCaptionIsInTheLanguageSpokenAndFitsItsControl) {
  const struct {
    Language language;
    const char* fileMenu;
    const char* numberTab;
    const char* caseTab;
    const char* button;
    const char* statusHeader;
  } languages[] = {
      {Language::English, "&File", "Number", "Case", "&Make the New Names", "Status"},
      {Language::Japanese, "ファイル(&F)", "数値", "文字", "変換(&M)", "状態"},
  };
  dir.MakeFile("work/a1.txt");
  for (const auto& l : languages) {
    SCOPED_TRACE(LanguageCode(l.language));
    const ScopedLanguage speaking(l.language);
    TForm1& form = OpenOnEverything(dir / "work");
    EXPECT_EQ(form.File1->title(), QString::fromUtf8(l.fileMenu));
    EXPECT_EQ(form.menuBar()->actions().first(), form.File1->menuAction());
    EXPECT_EQ(form.PageControl1->tabText(0), QString::fromUtf8(l.numberTab));
    EXPECT_EQ(form.PageControl1->tabText(1), QString::fromUtf8(l.caseTab));
    EXPECT_EQ(form.PMBtn->text(), QString::fromUtf8(l.button));
    QTest::keyClick(&form, Qt::Key_L, Qt::ControlModifier);
    ASSERT_NE(form.PlanList(), nullptr);
    EXPECT_EQ(form.PlanList()->Model().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString::fromUtf8(l.statusHeader));

    // At the designed size, with every page's controls in place, every caption is whole; in
    // English, none is left in Japanese, nor is any menu's.
    ASSERT_EQ(form.frameGeometry().size(), QSize(385, 450));
    std::vector<Caption> captions;
    for (int page : {0, 1}) {
      form.PageControl1->setCurrentIndex(page);
      for (Caption& caption : Captions(&form)) captions.push_back(std::move(caption));
    }
    for (Caption& caption : Captions(form.PlanList())) captions.push_back(std::move(caption));
    for (const QAction* menu : form.menuBar()->actions()) {
      captions.push_back({"menu", menu->text(), 0, 0});
      for (const QAction* item : menu->menu()->actions()) {
        if (!item->isSeparator()) captions.push_back({"menu item", item->text(), 0, 0});
      }
    }
    for (const Caption& caption : captions) {
      EXPECT_LE(caption.wide, caption.room)
          << caption.where << " \"" << caption.text.toStdString() << "\" is " << caption.wide
          << " px wide in " << caption.room << " px";
      if (l.language == Language::English) {
        EXPECT_FALSE(HasJapanese(caption.text))
            << caption.where << " " << caption.text.toStdString();
      }
    }
    window.reset();
  }
}

}  // namespace
}  // namespace ostrel
