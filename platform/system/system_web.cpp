// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// system_web.cpp: the browser, where the page is the screen: the game's window fills the canvas
// the page keeps for it, under a caption the page draws from the window's title; closing the
// window ends the program, and the page says so. The keyboard goes where a desktop would give it.
// Fonts come with the program, memory from its heap, which never shrinks, and output goes to the
// browser's console.
#include "platform/system/system.h"

#include <QApplication>
#include <QDirIterator>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

std::size_t largestBlock = SIZE_MAX; // for tests

// The page draws the caption above the canvas; it learns it through an event.
EM_JS(void, announceCaption, (const char* caption), {
    window.dispatchEvent(new CustomEvent("windowcaption", {detail : UTF8ToString(caption)}));
});

// The program ends by throwing its exit status out of itself, which only a call of Emscripten's
// own takes for an end: thrown through Qt's handler of a click or key it reached the browser as
// an uncaught exception. It ends once the handler has returned, before the browser's next event
// (a key's release) reaches a program that has ended.
EM_JS(void, endProgramSoon, (), {
    queueMicrotask(function() {
        try {
            _EndProgram();
        } catch (e) {
            if (!(e instanceof ExitStatus))
                throw e;
        }
    });
});

// The one top-level window that is no dialog, box or popup: the game's.
bool isMainWindow(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->isWindow() && widget->windowType() == Qt::Window &&
           !widget->parentWidget();
}

QWidget* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (isMainWindow(widget) && widget->isVisible())
            return widget;
    return nullptr;
}

// No window manager hands the keyboard on here: a click behind a modal box gives it to the
// window behind, and a menu or box that closes leaves it with a window no longer shown. As on a
// desktop, it goes to the modal box while one is open, else to the game's window.
void giveKeyboardItsWindow()
{
    const QWindow* focus = QGuiApplication::focusWindow();
    if (focus && focus->type() == Qt::Popup && focus->isVisible())
        return;
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = mainWindow();
    if (owner && owner->windowHandle() && focus != owner->windowHandle())
        owner->activateWindow();
}

// Qt lets a box be dragged by its title bar until little of it is left on the canvas, the only
// screen there is; it stays whole on it.
void keepOnScreen(QWidget* window)
{
    const QRect screen = window->screen()->geometry();
    const QRect frame = window->frameGeometry();
    const QPoint inside(std::clamp(frame.left(), screen.left(),
                                   std::max(screen.left(), screen.right() + 1 - frame.width())),
                        std::clamp(frame.top(), screen.top(),
                                   std::max(screen.top(), screen.bottom() + 1 - frame.height())));
    if (inside != frame.topLeft())
        window->move(inside);
}

// Gives the game's window the whole canvas, its frame being the page's, and tells the page its
// caption; keeps boxes on the canvas and the keyboard with the window a desktop would give it.
class PagePlacement : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange) &&
            isMainWindow(watched)) {
            auto* window = static_cast<QWidget*>(watched);
            if (event->type() == QEvent::Show && !(window->windowState() & Qt::WindowFullScreen))
                window->setWindowState(window->windowState() | Qt::WindowFullScreen);
            announceCaption(window->windowTitle().toUtf8().constData());
        }
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && !isMainWindow(watched)) {
            // Only a drag by its title bar: Qt places a box after it has moved it where it
            // first stands.
            if (event->type() == QEvent::Move && widget->windowType() == Qt::Dialog &&
                (QGuiApplication::mouseButtons() & Qt::LeftButton))
                keepOnScreen(static_cast<QWidget*>(watched));
            // Once it is gone, whatever had the keyboard before takes it back.
            if (event->type() == QEvent::Hide)
                QTimer::singleShot(0, qApp, giveKeyboardItsWindow);
        }
        return QObject::eventFilter(watched, event);
    }
};

// A tap on a field opens the on-screen keyboard at once, not only a second tap.
class TouchStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_RequestSoftwareInputPanel)
            return RSIP_OnMouseClick;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Qt's platform reports these in normal play, on the console a player may open: every copy to
// the browser's clipboard, and a pointer over no window while a menu closes.
QtMessageHandler qtMessages = nullptr;
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("copy succeeeded") ||
        message == QLatin1String("window == 0 passed."))
        return;
    if (qtMessages)
        qtMessages(type, context, message);
}

// Runs once the application object and its platform exist.
void prepareForPage()
{
    if (QGuiApplication::platformName() != QLatin1String("wasm"))
        return;
    // The faces the window asks for stand in for, built into the program: the browser lends none.
    QDirIterator fonts(QStringLiteral(":/fonts"), QDir::Files);
    while (fonts.hasNext())
        QFontDatabase::addApplicationFont(fonts.next());
    qApp->installEventFilter(new PagePlacement(qApp));
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, giveKeyboardItsWindow);
    QApplication::setStyle(new TouchStyle);
    // After the program's own handler for the messages of its start.
    QTimer::singleShot(0, qApp, [] { qtMessages = qInstallMessageHandler(quietMessages); });
    // Nothing returns from the application's loop here; the program ends with its last window.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, endProgramSoon);
}
Q_COREAPP_STARTUP_FUNCTION(prepareForPage)

} // namespace

// The page's close button: the window is closed as a title bar's button would close it, unless a
// modal box stands in front of it.
extern "C" EMSCRIPTEN_KEEPALIVE void CloseMainWindow()
{
    if (QApplication::activeModalWidget())
        return;
    if (QWidget* window = mainWindow())
        window->close();
}

extern "C" EMSCRIPTEN_KEEPALIVE void EndProgram()
{
    emscripten_force_exit(0);
}

// A wait inside an event would need the whole program rewritten for it (Asyncify), which makes it
// half as large again and its link many times as long.
bool SystemWaitsForModalBoxes()
{
    return false;
}

bool SystemAlwaysHasDisplay()
{
    return true;
}

// The browser's console shows what the program prints.
void AttachStartingConsole() {}

// The server holds the page's files; no installer here replaces them.
void MarkProgramRunning() {}

void LimitBlockMapsForTests(std::size_t bytes)
{
    largestBlock = bytes;
}

// WebAssembly maps no memory of its own: the block comes from the heap, zeroed.
void* MapZeroedBlock(std::size_t bytes)
{
    return bytes <= largestBlock ? std::calloc(bytes, 1) : nullptr;
}

void UnmapBlock(void* block, std::size_t)
{
    std::free(block);
}

// A WebAssembly memory only grows.
void ReturnFreedHeapMemory() {}

// The page puts the window in its place; where a window stands within the canvas is its own.
void SetFixedFrame(QWidget* window, QPoint outer)
{
    window->move(outer);
}

bool SliderUpKeysMoveToMinimum()
{
    return false;
}

// A window in the page is drawn with a frame of its own, which Qt knows from the first.
QMargins DialogFrameMargins(const QWidget* dialog)
{
    const QRect frame = dialog->frameGeometry();
    const QRect client = dialog->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

int CaptionFrameWidth(const QString& caption)
{
    // The page's caption: its text in about the application's face, and one close button.
    const QFontMetrics metrics(QApplication::font());
    return metrics.horizontalAdvance(caption) + 2 * metrics.height() + 24;
}

CommandLineHelp SystemCommandLineHelp()
{
    return {"ZarnTower",
            "The plates show the picture Zarn.jpg that the page brings with the game.\n",
            "See README.md.\n"};
}
