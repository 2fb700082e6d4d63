// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// system_web.cpp: the browser, where the page is the screen: the game's window fills the canvas
// the page keeps for it, under a caption the page draws from the window's title; closing the
// window ends the program, and the page says so. Fonts come with the program, memory from its
// heap, which never shrinks, and output goes to the browser's console.
#include "platform/system/system.h"

#include <QApplication>
#include <QDirIterator>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>

namespace {

std::size_t largestBlock = SIZE_MAX; // for tests

// The page draws the caption above the canvas; it learns it through an event.
EM_JS(void, announceCaption, (const char* caption), {
    window.dispatchEvent(new CustomEvent("windowcaption", {detail : UTF8ToString(caption)}));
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

// Gives the game's window the whole canvas, its frame being the page's, and tells the page its
// caption.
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
        return QObject::eventFilter(watched, event);
    }
};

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
    // Nothing returns from the application's loop here; the program ends with its last window.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [] { emscripten_force_exit(0); });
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
