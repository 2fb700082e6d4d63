// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// system.cpp: Linux and other Unix desktops, where the environment names the display, a program
// started from a terminal writes to it, the window manager draws the frames, and memory is mapped
// with mmap.
#include "platform/system/system.h"

#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdint>

#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool SystemWaitsForModalBoxes()
{
    return true;
}

bool SystemAlwaysHasDisplay()
{
    return false;
}

void AttachStartingConsole() {}

// No installer here replaces the program's files while it runs.
void MarkProgramRunning() {}

namespace {

// Qt knows the frame's size when it first shows the window on some platforms, on X11 only once the
// window manager has framed it, before the window is first exposed: the window is placed again
// then, before the player can have moved it.
class WholeFrame : public QObject {
public:
    WholeFrame(QWidget* window, QPoint outer) : QObject(window), window_(window), outer_(outer)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == window_ && event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            window_->windowHandle()->installEventFilter(this);
            // The widget keeps its place to give the window when it shows it; the window's own
            // asks the window manager to put the frame's corner there, as X11's gravity says.
            const QPoint at = place();
            window_->move(at);
            window_->windowHandle()->setFramePosition(at);
        } else if (object != window_ && event->type() == QEvent::Expose && !exposed_) {
            exposed_ = true;
            // The widget's move would go by the frame it knew when it was shown.
            if (window_->windowHandle()->frameMargins() != margins_)
                window_->windowHandle()->setFramePosition(place());
        }
        return false;
    }

private:
    QPoint place()
    {
        margins_ = window_->windowHandle()->frameMargins();
        const QScreen* screen = QGuiApplication::screenAt(outer_);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        return WholeOnArea(QRect(outer_, window_->size().grownBy(margins_)),
                           screen->availableGeometry());
    }

    QWidget* window_;
    QPoint outer_;
    bool shown_ = false;
    bool exposed_ = false;
    QMargins margins_; // of the frame last placed
};

} // namespace

// A window manager gives a window whose size hints fix its size a frame that does not resize, and
// puts the frame where the window asks.
void SetFixedFrame(QWidget* window, QPoint outer)
{
    window->move(outer);
    new WholeFrame(window, outer);
}

bool SliderUpKeysMoveToMinimum()
{
    return false;
}

QMargins DialogFrameMargins(const QWidget* dialog)
{
    // The window manager frames a dialog as it framed its owner; the dialog's own frame is known
    // only once the window manager has put it around it, after it is shown.
    const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : dialog;
    const QRect frame = owner->frameGeometry();
    const QRect client = owner->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

int CaptionFrameWidth(const QString& caption)
{
    // The window manager's face is its own; most draw the title font in bold, and an icon and up
    // to three buttons about as wide as the bar is high.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int button = metrics.height() + 8;
    return metrics.horizontalAdvance(caption) + 4 * button + 16;
}

CommandLineHelp SystemCommandLineHelp()
{
    return {"zarntower",
            "The plates show the picture Zarn.jpg from the working directory; the\n"
            "zarntower command starts the game in the current directory when it holds\n"
            "one, else in the game's data directory.\n",
            "See zarntower(6).\n"};
}

namespace {
std::size_t largestBlock = SIZE_MAX; // for tests
}

void LimitBlockMapsForTests(std::size_t bytes)
{
    largestBlock = bytes;
}

void* MapZeroedBlock(std::size_t bytes)
{
    void* block = bytes <= largestBlock ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                        : MAP_FAILED;
    if (block == MAP_FAILED)
        return nullptr;
#if defined(MADV_HUGEPAGE)
    // Both are requests: an older or differently configured system just faults the pages in as
    // they are first touched, as the heap would.
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
#if defined(MADV_POPULATE_WRITE)
    madvise(block, bytes, MADV_POPULATE_WRITE);
#endif
    return block;
}

void UnmapBlock(void* block, std::size_t bytes)
{
    munmap(block, bytes);
}

void ReturnFreedHeapMemory()
{
#if defined(__GLIBC__)
    // Below glibc's mmap threshold, which rises to 32 MiB as large blocks are freed, blocks come
    // from the heap, and freed they stay resident.
    malloc_trim(0);
#endif
}
