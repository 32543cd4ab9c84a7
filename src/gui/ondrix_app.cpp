#include "app/clipboard_list.h"
#include "app/core_install.h"
#include "app/window_positions.h"
#include "gui/dialog_base.h"
#include "gui/ondrix_app.h"

#include "app/startup_switches.h"
#include "gui/demo_player_window.h"
#include "app/system_info.h"
#include "app/window_platform.h"
#include "app/window_settings.h"
#include "gui/file_dialogs.h"
#include "gui/help_commands.h"
#include "gui/help_dialogs.h"
#include "gui/main_frame_window.h"
#include "gui/text_view.h"
#include "plots/plot_object.h"
#include "support/date_time_text.h"
#include "support/program_info.h"
#include "support/verbose_log.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>


// ---- Splash window ----

class CSplashWnd : public QWidget {
public:
    CSplashWnd()
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen)
    {
        setObjectName("splashWindow");
        setAttribute(Qt::WA_DeleteOnClose, false);
        image_ = Picture();
        setFixedSize(image_.size());
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
    }
    // The program's picture: a blue band with the program's name.
    static QImage Picture()
    {
        QImage image(400, 220, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient shade(0, 0, 0, image.height());
        shade.setColorAt(0, QColor(232, 240, 255));
        shade.setColorAt(1, QColor(176, 200, 240));
        painter.fillRect(image.rect(), shade);
        painter.setPen(QColor(0, 0, 128));
        QFont title("Arial");
        title.setPixelSize(40);
        title.setBold(true);
        painter.setFont(title);
        painter.drawText(QRect(0, 40, image.width(), 60), Qt::AlignCenter, "Ondrix");
        QFont version("Arial");
        version.setPixelSize(14);
        painter.setFont(version);
        painter.drawText(QRect(0, 100, image.width(), 24), Qt::AlignCenter, ProgramNameAndVersion());
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
        const std::string text = SplashText();
        if (text.empty())
            return;
        QFont font("Arial");
        font.setPixelSize(16);
        painter.setFont(font);
        painter.setPen(QColor(0, 0, 255));
        // One line, centred in the bottom band of the picture.
        const QFontMetrics metrics(font);
        const int top = image_.height() - metrics.leading() - metrics.height() - 2;
        painter.drawText(QRect(10, top, image_.width() - 20, image_.height() - 2 - top),
                         Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(text));
    }

private:
    QImage image_;
};

namespace {

struct CSplashState {
    bool allowed = true;
    std::string text;
    std::unique_ptr<CSplashWnd> window;
};

CSplashState& Splash()
{
    static CSplashState state;
    return state;
}

} // namespace

void SetSplashAllowed(bool allowed)
{
    Splash().allowed = allowed;
}

void ShowSplash(const char* text, int closeAfterMs)
{
    CSplashState& splash = Splash();
    if (!splash.allowed)
        return;
    if (text)
        splash.text = text;
    if (!splash.window)
        splash.window = std::make_unique<CSplashWnd>();
    if (closeAfterMs > 0) {
        QPointer<CSplashWnd> window(splash.window.get());
        QTimer::singleShot(closeAfterMs, splash.window.get(), [window] {
            if (window && window == Splash().window.get())
                CloseSplash();
        });
    }
    splash.window->show();
    splash.window->repaint();
}

void CloseSplash()
{
    // Deleted later: the close may come from the window's own timer.
    if (CSplashWnd* window = Splash().window.release())
        window->deleteLater();
}

CSplashWnd* GetSplashWindow()
{
    return Splash().window.get();
}

std::string SplashText()
{
    return Splash().text;
}

// ---- One program per user and root folder ----

std::string InstanceServerName(const std::string& rootFolder)
{
    // FNV-1a of the folder: the same in every build, short enough for a socket name.
    uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : rootFolder) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    const char* user = std::getenv("USER");
    char name[160];
    std::snprintf(name, sizeof name, "ondrix-%s-%u-%016llx", user && *user ? user : "user",
                  static_cast<unsigned>(getuid()), static_cast<unsigned long long>(hash));
    return name;
}

namespace {

constexpr int kHandOverWaitMs = 1000;

QByteArray PackCommandLine(const std::string& folder, const std::vector<std::string>& arguments)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QString::fromStdString(folder) << static_cast<qint32>(arguments.size());
    for (const std::string& argument : arguments)
        out << QString::fromStdString(argument);
    return bytes;
}

bool UnpackCommandLine(const QByteArray& bytes, std::string& folder, std::vector<std::string>& arguments)
{
    QDataStream in(bytes);
    QString text;
    qint32 count = 0;
    in >> text >> count;
    if (in.status() != QDataStream::Ok || count < 0 || count > 10000)
        return false;
    folder = text.toStdString();
    for (qint32 i = 0; i < count; ++i) {
        in >> text;
        if (in.status() != QDataStream::Ok)
            return false;
        arguments.push_back(text.toStdString());
    }
    return true;
}

} // namespace

bool HandOverCommandLine(const std::string& serverName, const std::string& folder,
                         const std::vector<std::string>& arguments)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(serverName));
    if (!socket.waitForConnected(kHandOverWaitMs))
        return false;
    socket.write(PackCommandLine(folder, arguments));
    const bool written = socket.waitForBytesWritten(kHandOverWaitMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kHandOverWaitMs);
    return written;
}

COndrixApp::COndrixApp() = default;

COndrixApp::~COndrixApp()
{
    ExitInstance();
}

int COndrixApp::FirstInstance(const std::string& serverName, const std::string& folder,
                              const std::vector<std::string>& arguments)
{
    VerboseLog("FirstInstance\n");
    if (HandOverCommandLine(serverName, folder, arguments)) {
        VerboseLog("FirstInstance Failed\n");
        return 0;
    }
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QString::fromStdString(serverName);
    // A name left behind by a program that ended without closing it answers nobody: it is taken over.
    if (!server_->listen(name)) {
        QLocalServer::removeServer(name);
        server_->listen(name);
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            auto bytes = std::make_shared<QByteArray>();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, bytes] { bytes->append(socket->readAll()); });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket, bytes] {
                bytes->append(socket->readAll());
                std::string from;
                std::vector<std::string> arguments;
                if (frame_ && UnpackCommandLine(*bytes, from, arguments))
                    frame_->QueueCommandLine(from, arguments);
                socket->deleteLater();
            });
        }
    });
    return 1;
}

void COndrixApp::InitInstance(const std::vector<std::string>& files, int startupAnalysis,
                              const std::string& settingsPath, bool noLogo)
{
    VerboseLog("InitInstance\n");
    GetWindowsInfo();
    // The processor description, a line an entry.
    for (size_t start = 0; start < SystemInfo().processorText.size();) {
        const std::string& text = SystemInfo().processorText;
        const size_t end = std::min(text.find('\n', start), text.size());
        VerboseLog("%s\n", text.substr(start, end - start).c_str());
        start = end + 1;
    }
    SetSplashAllowed(!noLogo);
    ShowSplash("Loading");
    LoadSettingsFile(settingsPath);
    LoadProgramLibraries();
    // New tags start with a closed arrow until the graphic object dialog confirms another style.
    object_kind_default_option(-1);
    // Dates and times take the form of the language the settings ask for, until the next start.
    ChooseStartLanguage();
    // Saved dialog positions that no screen of this session shows are forgotten.
    UnsetPositionsOffScreen(ScreenWorkAreas());
    // A second start replaces the frame: the old one goes first, so that what each frame put in
    // place (the presenter, the main frame's settings, the run-message windows) comes back in the
    // order it was put (the later frame would otherwise hand back the old one's, destroyed).
    frame_.reset();
    frame_ = std::make_unique<CMainFrameWindow>();
    frame_->SetSettingsPath(settingsPath);
    CloseSplash();
    frame_->ShowAtSavedPlacement();
    if (WindowSettings().autoLoadLastFiles)
        frame_->ReopenLastFiles(WindowSettings().currentFiles);
    for (const std::string& file : files)
        OpenNamedFile(*frame_, file);
    if (startupAnalysis >= 0 && startupAnalysis <= 2 && frame_->TopCircuitFrame()) {
        CMainFrameWindow* frame = frame_.get();
        QTimer::singleShot(0, frame, [frame, startupAnalysis] { frame->RunTopAnalysis(startupAnalysis); });
    }
    // The idle work: whenever the event loop is about to wait for the next event.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        CMainFrameWindow* frame = frame_.get();
        idleHook_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, frame, [frame] { frame->OnIdle(0); });
    }
    VerboseLog("Finished InitInstance\n");
    VerboseLog("------------------\n");
}

void COndrixApp::ExitInstance()
{
    if (idleHook_)
        QObject::disconnect(idleHook_);
    idleHook_ = {};
    server_.reset();
    CloseSplash();
    frame_.reset();
    // The clipboard list goes with the main frame; its file keeps what was last saved.
    EmptyClipboardList();
}

int RunWindowProgram(int argc, char** argv)
{
    if (!WindowPlatformAvailable()) {
        std::fputs(kNoWindowPlatformMessage, stderr);
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Ondrix");
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    const std::string root = std::filesystem::path(Startup().settingsPath).parent_path().string();
    COndrixApp ondrix;
    if (!ondrix.FirstInstance(InstanceServerName(root), folder, arguments))
        return 0;   // the running program took the line
    ondrix.InitInstance(Startup().files, Startup().startupAnalysis, Startup().settingsPath, Startup().noLogo);
    if (Startup().startupAnalysis < 0 && Startup().demoRequest) {
        // "/DEMO": the general demonstration plays, and the program closes at its end.
        CMainFrameWindow* frame = ondrix.Frame();
        frame->DemoPlayer().SetCloseAtEnd(true);
        QTimer::singleShot(0, frame, [frame] { frame->DemoPlayer().Start(kCmdDemoFirst); });
    } else if (TipAtStartup(Startup().startupAnalysis)) {
        CMainFrameWindow* frame = ondrix.Frame();
        QTimer::singleShot(0, frame, [frame] { frame->OnCommand(kCmdTipOfTheDay); });
    }
    // The last window's close ends the loop; the frame closes itself only when its windows agreed.
    const int code = QApplication::exec();
    VerboseLog("End COndrixApp::Run\n");
    VerboseLog("ExitInstance\n");
    ondrix.ExitInstance();
    return code;
}
