// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// application.h: the application object, its standard error report, and the one helper through
// which every event handler is bound.
#pragma once

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <type_traits>
#include <utility>

#include "platform/components/form.h"

class TApplication {
public:
    // The program takes no command line: only the program name is passed on to Qt.
    TApplication(int argc, char* argv[]);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();

    // The title names the program on the task bar and captions the error report.
    const QString& Title() const { return title_; }
    void setTitle(const QString& title);

    // Sets reference to the new window before its creation handler runs, so the handler and
    // everything it calls can already reach the window through it.
    template <typename Form> void CreateForm(Form*& reference)
    {
        reference = new Form();
        if (!mainForm_) {
            mainForm_ = reference;
            nameTaskBarButton();
        }
        reference->runCreate();
    }

    // Shows the main window, the focus on its first control in tab order.
    void ShowMainForm();
    // Shows the main window and runs the message loop until the main window closes.
    int Run();

    // The standard report: an error box with the title as caption and the message, given a
    // full stop when its last character sorts after ".".
    void ShowException(const QString& message);
    static QString reportText(const QString& message);

    // Runs an event handler; an error that leaves it is reported here and goes no further.
    template <typename Handler> bool guard(Handler&& handler) noexcept;

private:
    void reportCurrentException() noexcept;
    void nameTaskBarButton();

    int argc_ = 1;
    char* argv_[2] = {};
    std::unique_ptr<QApplication> qt_;
    QString title_;
    QPointer<TForm> mainForm_; // the first window created, while it lives
};

extern TApplication* Application;

template <typename Handler> bool TApplication::guard(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

// Binds handler to a Qt signal. Every event handler goes through here, so no error ever leaves a
// handler into Qt's own frames.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection bindEvent(Sender* sender, Signal signal, QObject* context, Handler handler)
{
    // A handler may ignore what the signal carries.
    if constexpr (std::is_invocable_v<const Handler&>)
        return QObject::connect(sender, signal, context,
                                [handler] { Application->guard(handler); });
    else
        return QObject::connect(sender, signal, context, [handler](auto&&... args) -> void {
            Application->guard([&] { handler(args...); });
        });
}
