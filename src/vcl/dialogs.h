#pragma once

#include <QString>

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// Every message box and file dialog of the console goes through these functions. While a
// ScriptedDialogs object exists nothing is shown: the functions record what they would have
// shown and answer from the script, so no test ever waits on a modal window. Else the
// DialogAnswerer in use answers: the window's dialogs (WidgetDialogs), modal to the active
// window and carrying ApplicationTitle unless a caption is given; without one, as a program
// without a window must, each message is one line on standard error, a question is answered
// No and a file dialog is cancelled.

inline const QString ApplicationTitle = QStringLiteral("KTR3310  Plus");

void showInformation(const QString& text);
void showWarning(const QString& text);
void showCritical(const QString& text);

// A Yes/No question with the question icon; true for Yes.
bool askYesNo(const QString& text, const QString& caption);
// A line of text asked for with `prompt`, starting as `initial`; empty when cancelled.
QString askText(const QString& prompt, const QString& initial);

// `filter` lists description|pattern pairs joined by '|', as "CSV File(.csv)|*.csv".
// Both return the chosen path, or an empty text when the dialog is cancelled. They start in
// the folder the places in use remember for the filter (a default name with a folder of its
// own keeps it); the open dialog tells the places the file chosen, a caller of the save
// dialog the file it writes (rememberChosen).
QString chooseOpenFileName(const QString& filter);
QString chooseSaveFileName(const QString& filter, const QString& defaultName);
// The save dialog, then the extension rule (`extension` appended unless the name ends in it,
// in any case), then for an existing file the Yes/No question: the path to write, told to
// the places in use, or an empty text when the user cancels or says No.
QString chooseFileToWrite(const QString& filter, const QString& defaultName,
                          std::string_view extension, const QString& replaceQuestion,
                          const QString& replaceCaption);

// The filter of PDF files; the printer set-up dialog starts its PDF file where the last one
// was printed.
inline constexpr std::string_view PdfFileFilter = "PDF File(.pdf)|*.pdf";

// The folder the places in use remember for `filter` (empty: none), and a file of that
// filter chosen by other means than a file dialog.
QString rememberedFolder(const QString& filter);
void rememberChosen(const QString& filter, const QString& path);

// The file-dialog filter of Qt ("CSV File(.csv) (*.csv)", entries joined by ";;") for a
// filter of description|pattern pairs.
QString qtFileFilter(const QString& filter);

enum class DialogKind {
    Information,
    Warning,
    Critical,
    Question,
    OpenFile,
    SaveFile,
    Color,
    Printer,
    Text
};

// Who answers when no script does.
class DialogAnswerer {
public:
    virtual void showMessage(DialogKind kind, const QString& text) = 0;
    virtual bool askYesNo(const QString& text, const QString& caption) = 0;
    virtual QString askText(const QString& prompt, const QString& initial) = 0;
    // `folder`: where the dialog starts; empty for wherever the answerer chooses.
    virtual QString chooseOpenFileName(const QString& filter, const QString& folder) = 0;
    virtual QString chooseSaveFileName(const QString& filter, const QString& defaultName) = 0;
    // The title of the window a dialog would stand over; empty when there is none.
    virtual QString windowTitle() const = 0;

protected:
    ~DialogAnswerer() = default;
};

// Puts `answerer` in use for as long as it lives, then the one used before.
class ScopedDialogAnswerer {
public:
    explicit ScopedDialogAnswerer(DialogAnswerer& answerer);
    ~ScopedDialogAnswerer();
    ScopedDialogAnswerer(const ScopedDialogAnswerer&) = delete;
    ScopedDialogAnswerer& operator=(const ScopedDialogAnswerer&) = delete;

private:
    DialogAnswerer* outer_;
};

// Where the file dialogs start and what they remember: the places in use are told every file
// chosen in a file dialog, by the dialog's filter, and give the folder a dialog of that filter
// starts in (empty: none remembered).
class FilePlaces {
public:
    virtual QString folderFor(const QString& filter) const = 0;
    virtual void chosen(const QString& filter, const QString& path) = 0;

protected:
    ~FilePlaces() = default;
};

// Puts `places` in use for as long as it lives, then the places used before (at first none).
class ScopedFilePlaces {
public:
    explicit ScopedFilePlaces(FilePlaces& places);
    ~ScopedFilePlaces();
    ScopedFilePlaces(const ScopedFilePlaces&) = delete;
    ScopedFilePlaces& operator=(const ScopedFilePlaces&) = delete;

private:
    FilePlaces* outer_;
};

struct ShownDialog {
    ShownDialog(DialogKind kind_, QString title_, QString text_, QString fileName_,
                QString window_ = {}, QString folder_ = {})
        : kind(kind_), title(std::move(title_)), text(std::move(text_)),
          fileName(std::move(fileName_)), window(std::move(window_)), folder(std::move(folder_)) {}

    DialogKind kind;
    QString title;    // message boxes; empty for file dialogs
    QString text;     // message boxes: the text; file dialogs: the filter
    QString fileName; // save dialogs: the default name
    QString window;   // title of the window the dialog stands over; empty when none
    QString folder;   // file dialogs: the folder they start in; empty when none is remembered

    bool operator==(const ShownDialog&) const = default;
};

class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    // The script in effect, or none.
    static ScriptedDialogs* active();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Answers for the coming questions, in order; a question without one is answered No.
    void answerNextQuestion(bool yes);
    // Paths for the coming file dialogs, in order; a dialog without one is cancelled.
    void chooseNextFileName(const QString& path);
    // Texts typed into the coming text questions, in order; one without is cancelled.
    void answerNextText(const QString& text);
    // Colours (0xAARRGGBB) for the coming colour dialogs, in order; a dialog without one is
    // cancelled.
    void chooseNextColor(std::uint32_t argb);
    // PDF files for the coming printer set-up dialogs, in order, with the page's
    // orientation; a dialog without one is cancelled.
    void chooseNextPdf(const QString& path, bool landscape = false);

    const std::vector<ShownDialog>& shown() const { return shown_; }

    // Used by the dialog functions while this script is active.
    void record(ShownDialog dialog);
    bool takeAnswer();
    QString takeFileName();
    QString takeText();
    std::optional<std::uint32_t> takeColor();
    struct PdfChoice {
        QString path;
        bool landscape;
    };
    std::optional<PdfChoice> takePdf();

private:
    ScriptedDialogs* outer_;
    std::deque<bool> answers_;
    std::deque<QString> fileNames_;
    std::deque<QString> texts_;
    std::deque<std::uint32_t> colors_;
    std::deque<PdfChoice> pdfs_;
    std::vector<ShownDialog> shown_;
};
