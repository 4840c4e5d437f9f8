// Qt's own texts (the buttons of a question, the labels of the file dialogs) follow the
// language of the run: Italian chosen in the menu shows them in Italian from the next start,
// English again removes the translation.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "shell/ui/ShellFixture.h"
#include "support/MenuClicks.h"
#include "uikit/QtPrompts.h"

namespace kelvora::test {
namespace {

// The program's prompts; the first start takes English without its language window.
class DesktopPrompts : public QtPrompts {
public:
    int chooseLanguage() override { return 2; }
};

// Runs action on the next modal window of type W once it is up: a timer looks for it
// without holding up the events that bring it up.
template <typename W, typename F> void onModal(F action)
{
    auto* look = new QTimer(qApp);
    look->setInterval(10);
    QObject::connect(look, &QTimer::timeout, [look, action] {
        W* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        look->stop();
        look->deleteLater();
        QPointer<W> guard(window);
        action(window);
        if (guard && guard->isVisible())
            static_cast<QDialog*>(guard.data())->reject();
    });
    look->start();
}

// The texts of a box's buttons as shown, in order, without their access-key marks.
std::vector<std::string> buttonTexts(QMessageBox* box)
{
    std::vector<std::string> out;
    for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        if (QAbstractButton* button = box->button(b))
            out.push_back(button->text().remove('&').toStdString());
    return out;
}

class QtLanguage : public ::testing::Test {
protected:
    void start()
    {
        prompts = std::make_unique<DesktopPrompts>();
        app = std::make_unique<KelvoraApp>(*prompts, driver, dir.dir());
        main = Startup(*app);
        ASSERT_TRUE(main);
    }
    void stop()
    {
        main->close();
        main.reset();
        app.reset();
    }
    void TearDown() override
    {
        if (main)
            stop();
    }
    // The language item clicked as a person does; its notice answered with OK.
    void chooseLanguage(const char* item)
    {
        onModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
        ClickMenuPath(*main, {"mnuPreferenze", "mnuLingua", item});
    }
    std::vector<std::string> questionButtons()
    {
        std::vector<std::string> texts;
        onModal<QMessageBox>([&](QMessageBox* box) {
            texts = buttonTexts(box);
            box->button(QMessageBox::Cancel)->click();
        });
        app->notices.AskYesNoCancel(1, kNoticeTitle);
        return texts;
    }
    std::vector<std::string> fileDialogLabels()
    {
        std::vector<std::string> texts;
        onModal<QFileDialog>([&](QFileDialog* dialog) {
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                if (auto* label = dialog->findChild<QLabel*>(name))
                    texts.push_back(label->text().remove('&').toStdString());
            dialog->reject();
        });
        prompts->openFile(FileDialogRequest{"Open", "Arrangement (*.arr)", 1, dir.dir(), {}, false, false});
        return texts;
    }

    TempDir dir;
    MemoryMidiDriver driver{{"Out A"}, {"In A"}};
    std::unique_ptr<DesktopPrompts> prompts;
    std::unique_ptr<KelvoraApp> app;
    std::unique_ptr<frmMain> main;
};

TEST_F(QtLanguage, QuestionsAndFileDialogsFollowTheLanguageChosenInTheMenu)
{
    start();
    EXPECT_EQ(questionButtons(), (std::vector<std::string>{"Yes", "No", "Cancel"}));
    chooseLanguage("mnuItaliano");
    stop();

    start();
    EXPECT_EQ(questionButtons(), (std::vector<std::string>{"S\xC3\xAC", "No", "Annulla"}));
    EXPECT_EQ(fileDialogLabels(), (std::vector<std::string>{"Cerca in:", "Nome del file:", "File di tipo:"}));
    chooseLanguage("mnuInglese");
    stop();

    start();
    EXPECT_EQ(questionButtons(), (std::vector<std::string>{"Yes", "No", "Cancel"}));
    EXPECT_EQ(fileDialogLabels(), (std::vector<std::string>{"Look in:", "File name:", "Files of type:"}));
}

} // namespace
} // namespace kelvora::test
