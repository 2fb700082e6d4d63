// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// application.cpp: the application object and its standard error report.
#include "platform/components/application.h"

#include "platform/components/exception.h"
#include "platform/components/form.h"
#include "platform/system/system.h"

#include <QFont>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <exception>

TApplication* Application = nullptr;

TApplication::TApplication(int argc, char* argv[])
{
    argv_[0] = argc > 0 ? argv[0] : const_cast<char*>("ZarnTower");
    qt_ = std::make_unique<QApplication>(argc_, argv_);
    Application = this;
}

TApplication::~TApplication()
{
    Application = nullptr;
}

void TApplication::Initialize()
{
    // The window asks for "MS Sans Serif"; where it is missing, a face with similar widths keeps
    // the texts inside the places the layout gives them.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans")});
    // The program's resources (its icon, the pole picture) are in a static library, whose
    // linker keeps them only when they are asked for by name.
    Q_INIT_RESOURCE(resources);
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/mainicon.ico")));
}

void TApplication::setTitle(const QString& title)
{
    title_ = title;
    nameTaskBarButton();
}

void TApplication::nameTaskBarButton()
{
    // The main window's caption is its own; its icon text is what task bars show.
    if (mainForm_)
        mainForm_->setWindowIconText(title_);
}

void TApplication::ShowMainForm()
{
    if (!mainForm_)
        return;
    mainForm_->focusFirstControl();
    mainForm_->show();
}

int TApplication::Run()
{
    // Where the box of a failed start did not wait, the window still comes once it is closed.
    if (QWidget* box = QApplication::activeModalWidget())
        QObject::connect(box, &QObject::destroyed, qt_.get(), [this] { ShowMainForm(); });
    else
        ShowMainForm();
    return QApplication::exec();
}

QString TApplication::reportText(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void TApplication::ShowException(const QString& message)
{
    // Owned by the main window once that is on the screen, so that the box stays above it; while
    // the window is being created the box stands alone.
    QWidget* owner = mainForm_ && mainForm_->isVisible() ? mainForm_.data() : nullptr;
    auto* box =
        new QMessageBox(QMessageBox::Critical, title_, reportText(message), QMessageBox::Ok, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // A window's font reaches no window it owns by itself.
    if (mainForm_)
        box->setFont(mainForm_->font());
    // Qt sizes the box for its caption in a face of its own guess; the system's title bar needs
    // room for its face, its icon and its buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        const QMargins margins = box->contentsMargins() + grid->contentsMargins();
        const int width = CaptionFrameWidth(title_) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (SystemWaitsForModalBoxes()) {
        box->exec();
        return;
    }
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

void TApplication::reportCurrentException() noexcept
{
    try {
        try {
            throw;
        } catch (const Exception& e) {
            ShowException(e.message());
        } catch (const std::exception& e) {
            ShowException(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            ShowException(QStringLiteral("Unknown error"));
        }
    } catch (...) {
        // Nothing is left to report with; the event is dropped.
    }
}
