// The program's help: HTML pages of its own (data/help/, built into the program as the resource
// folder ":/help"), shown in a help window with the list of pages, Back, Forward, Contents and a
// search field. Dialogs, sheets and the Help menu open it at a context id (a dialog's template id,
// a sheet's active page, a command id); an id without a page of its own opens the contents page.
#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

// The address of the page (and place on it) that explains the context id: "qrc:/help/page.html"
// or "qrc:/help/page.html#place"; the contents page for an id without a page.
QString HelpPageOfContext(int contextId);
// The file names of every help page, the contents page first.
QStringList HelpPageNames();
// The pages whose text holds every word of the query (case ignored), as their file names, in the
// order of HelpPageNames; an empty query finds none.
QStringList SearchHelpPages(const QString& query);

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* parent);

    // Shows the page (an address as HelpPageOfContext gives); false when it does not exist.
    bool ShowPage(const QString& address);
    // The search field gets the focus with the query, and the list shows the pages found.
    void Search(const QString& query);

    QTextBrowser& Browser() const { return *browser_; }
    QListWidget& Pages() const { return *pages_; }
    QLineEdit& SearchField() const { return *search_; }
    QPushButton& BackButton() const { return *back_; }
    QPushButton& ForwardButton() const { return *forward_; }
    QPushButton& ContentsButton() const { return *contents_; }
    // The file name of the page shown ("index.html").
    QString CurrentPage() const;

private:
    // The list shows these pages by their titles.
    void ListPages(const QStringList& names);
    QTextBrowser* browser_ = nullptr;
    QListWidget* pages_ = nullptr;
    QLineEdit* search_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    QPushButton* contents_ = nullptr;
};
