/*
 * Shows the built-in HTML pages in a browser beside a list of them, and maps context ids to page
 * addresses. HelpPageOfContext turns an id into an address, which ShowPage checks and loads; the
 * browser's sourceChanged signal then updates the window title and the list row, so links, Back
 * and Forward keep both in step as well. A search narrows the list through SearchHelpPages and
 * ListPages, and emptying the field brings all pages back. Pages are read and parsed again for
 * each listing and search. The constructor fills the list but loads no page, so ShowPage has to
 * follow.
 */
#include "gui/help_window.h"

#include "app/item_modes.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <iterator>

namespace help_window {

// The leading colon is the form QFile takes; with "qrc" put before it the same text becomes the
// start of a URL for the browser, "qrc:/help/".
constexpr const char* kFolder = ":/help/";
constexpr const char* kContents = "index.html";

// The pages in the order of their list, the contents page first.
const char* const kPages[] = {"index.html",          "main_frame.html",    "text_circuits.html",
                              "analyses.html",       "limits_window.html", "stepping.html",
                              "analysis_window.html", "batch_runs.html",   "settings_file.html",
                              "help_menu.html",      "components.html",    "dot_commands.html"};

// One context id and its page. Rows need no order, as the lookup scans the whole table; of two
// rows with the same id the later one would win.
struct ContextPage {
    int id;
    const char* page;   // "file.html" or "file.html#place"
};

// The dialogs, sheet pages and commands with a page of their own.
const ContextPage kContextPages[] = {
    {271, "stepping.html"},                              // the Stepping dialog of the dynamic modes
    {308, "analysis_window.html#properties"},            // Fourier page
    {1121, "help_menu.html"},                            // Statistics
    {2581, "limits_window.html#rows"},                   // node pickers of the limits rows
    {2582, "limits_window.html#rows"},
    {2651, "analyses.html#pss"},                         // periodic steady state options
    {3103, "limits_window.html#rows"},                   // the expand editor of a limits field
    {3371, "analyses.html#op_methods"},
    {3372, "analyses.html#op_methods"},
    {3501, "analysis_window.html#objects"},              // text sheet of an analysis window
    {6500, "help_menu.html"},                            // Tip of the Day
    {10101, "analysis_window.html#objects"},             // colour of objects
    {10191, "main_frame.html#panel"},                    // the Preferences' Panel page
    {11100, "settings_file.html#paths"},                 // Paths
    {11400, "main_frame.html#new_dialog"},
    {15501, "analysis_window.html#properties"},          // numeric output header page
    {15681, "analysis_window.html#properties"},          // scales and formats page
    {15683, "analysis_window.html#properties"},          // plot page
    {15686, "analysis_window.html#objects"},             // font of objects
    {15700, "analysis_window.html#properties"},          // save curves page
    {16071, "limits_window.html"},
    {16072, "limits_window.html"},                       // the Analysis Limits windows
    {16073, "limits_window.html"},
    {16074, "limits_window.html"},
    {16075, "limits_window.html"},
    {16076, "limits_window.html"},
    {16077, "limits_window.html"},
    {16751, "limits_window.html#rows"},                  // function lists of the limits rows
    {17050, "help_menu.html"},                           // Statistics
    {17184, "analysis_window.html#goto"},
    {17191, "analysis_window.html#goto"},
    {17192, "analysis_window.html#goto"},
    {17230, "analyses.html#transfer_function"},          // the Transfer Function dialog
    {17306, "main_frame.html#windows_dialog"},
    {17752, "help_menu.html"},                           // Search for Help On
    {17753, "help_menu.html"},                           // Product Support
    {17754, "help_menu.html"},
    {17756, "help_menu.html"},                           // About
    {18100, "stepping.html"},                            // the Stepping dialog and its controls
    {18101, "stepping.html#what"},
    {18102, "stepping.html#what"},
    {18103, "stepping.html#range"},
    {18104, "stepping.html#range"},
    {18105, "stepping.html#range"},
    {18106, "stepping.html#method"},
    {18107, "stepping.html#method"},
    {18108, "stepping.html#method"},
    {18109, "stepping.html#type"},
    {18110, "stepping.html#type"},
    {18111, "stepping.html#type"},
    {18112, "stepping.html#type"},
    {18113, "stepping.html#step_it"},
    {18114, "stepping.html#step_it"},
    {18116, "stepping.html#change"},
    {18117, "stepping.html#change"},
    {18122, "stepping.html#dynamic"},
    {18123, "stepping.html#dynamic"},
    {18124, "stepping.html#default"},
    {18125, "stepping.html#all"},
    {18126, "stepping.html#all"},
    {18200, "analysis_window.html#objects"},
    {18201, "analysis_window.html#objects"},
    {18349, "main_frame.html#panel"},                    // the component panel
    {18361, "main_frame.html#windows_dialog"},
    {18410, "analyses.html#global_settings"},
    {24211, "analysis_window.html#measurements"},       // the measurements bar
    {24249, "analysis_window.html#measurements"},       // its Measurement Settings dialog
    {57601, "text_circuits.html#files"},                 // file dialogs
};

// Takes a bare file name, without a "#place". A page that cannot be opened gives an empty text, so
// a search passes over it and the list shows it with an empty title.
QString PageText(const QString& name)
{
    QFile file(kFolder + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace help_window

QString HelpPageOfContext(int contextId)
{
    using namespace help_window;
    // The topic page comes first, the contents page stands in when there is none, and a row of
    // kContextPages replaces either. Id 18103 ends as "qrc:/help/stepping.html#range". The
    // Contents button passes 0, which has no row in the table; adding one would change what that
    // button opens.
    QString page = QString::fromStdString(HelpTopicPage(contextId));
    if (page.isEmpty())
        page = kContents;
    for (const ContextPage& row : kContextPages)
        if (row.id == contextId)
            page = row.page;
    return QString("qrc") + kFolder + page;
}

QStringList HelpPageNames()
{
    QStringList names;
    for (const char* page : help_window::kPages)
        names << page;
    return names;
}

QStringList SearchHelpPages(const QString& query)
{
    // Splits at runs of white space and drops empty parts, so a query of blanks has no words.
    // Without the return below, the test would then hold for every page and all of them would be
    // found.
    const QStringList words = query.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    QStringList found;
    if (words.isEmpty())
        return found;
    for (const QString& name : HelpPageNames()) {
        QTextDocument document;
        // Searching the plain text keeps tag names and attributes from matching. A word also
        // matches inside a longer one: "STEP ran" finds a page with "stepping" and "range", but
        // not one with "stepping" alone.
        document.setHtml(help_window::PageText(name));
        const QString text = document.toPlainText();
        bool all = true;
        for (const QString& word : words)
            all = all && text.contains(word, Qt::CaseInsensitive);
        if (all)
            found << name;
    }
    return found;
}

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("helpWindow");
    setWindowTitle("Ondrix Help");
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("helpBrowser");
    browser_->setOpenLinks(true);
    browser_->setSearchPaths({help_window::kFolder});
    pages_ = new QListWidget(this);
    pages_->setObjectName("helpPages");
    search_ = new QLineEdit(this);
    search_->setObjectName("helpSearch");
    search_->setPlaceholderText("Search");
    search_->setClearButtonEnabled(true);
    contents_ = new QPushButton("&Contents", this);
    back_ = new QPushButton("&Back", this);
    forward_ = new QPushButton("&Forward", this);
    // Both stay disabled until the browser's backwardAvailable and forwardAvailable signals report
    // pages to move to.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents_);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch(1);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(search_);
    leftLayout->addWidget(pages_);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter);
    resize(820, 600);

    connect(contents_, &QPushButton::clicked, this, [this] { ShowPage(HelpPageOfContext(0)); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    // The signal comes before source() gives the new address.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        setWindowTitle("Ondrix Help - " + browser_->documentTitle());
        // fileName() leaves out the "#place", so "stepping.html#range" selects the row of
        // stepping.html. When a search has left the page out of the list, the selection is not
        // touched. Setting the row does not emit itemActivated, so the page is not loaded again.
        for (int row = 0; row < pages_->count(); ++row)
            if (pages_->item(row)->data(Qt::UserRole).toString() == url.fileName())
                pages_->setCurrentRow(row);
    });
    connect(pages_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        ShowPage(QString("qrc") + help_window::kFolder + item->data(Qt::UserRole).toString());
    });
    // Passes a click on as an activation, so one click opens a page also where the desktop
    // activates items with a double click.
    connect(pages_, &QListWidget::itemClicked, pages_, &QListWidget::itemActivated);
    connect(search_, &QLineEdit::returnPressed, this, [this] { Search(search_->text()); });
    // Search returns early on an empty query, so this is what restores the full list when the
    // field is cleared.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            ListPages(HelpPageNames());
    });
    ListPages(HelpPageNames());
}

void CHelpWindow::ListPages(const QStringList& names)
{
    pages_->clear();
    for (const QString& name : names) {
        QTextDocument document;
        document.setHtml(help_window::PageText(name));
        // Constructed with pages_ as its parent, the item is appended to the list and later
        // deleted by clear(). The title is for display; opening and selecting a page go by the
        // file name under Qt::UserRole.
        auto* item = new QListWidgetItem(document.metaInformation(QTextDocument::DocumentTitle), pages_);
        item->setData(Qt::UserRole, name);
    }
}

bool CHelpWindow::ShowPage(const QString& address)
{
    const QUrl url(address);
    // path() drops the scheme and the "#place": "qrc:/help/stepping.html#range" is tested as
    // ":/help/stepping.html". The result therefore says nothing about the place, and a missing
    // page leaves the browser as it was.
    if (!QFile::exists(":" + url.path()))
        return false;
    browser_->setSource(url);
    return true;
}

void CHelpWindow::Search(const QString& query)
{
    // If this changes the text, textChanged fires at once, so an empty query restores the full
    // list before the return below. A query of blanks leaves the list as it is.
    search_->setText(query);
    search_->setFocus();
    if (query.trimmed().isEmpty())
        return;
    ListPages(SearchHelpPages(query));
}

// Empty until a page has been shown.
QString CHelpWindow::CurrentPage() const
{
    return browser_->source().fileName();
}
