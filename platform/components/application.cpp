// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// application.cpp: the application object and its standard error report.
#include "platform/components/application.h"

#include "platform/components/exception.h"
#include "platform/components/form.h"
#include "platform/system/system.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <exception>

TApplication* Application = nullptr;

namespace {

// The standard box, refitted once Qt has sized it: no wider than the screen, its message laid
// out whole, its frame centred on its owner's.
class ErrorBox : public QMessageBox {
public:
    ErrorBox(const QString& title, const QString& text, QWidget* owner)
        : QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, owner),
          label_(findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
    {
        if (label_)
            label_->installEventFilter(this);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        fit();
    }

    // Once shown, the box keeps the size fitted here: Qt would size it anew as its layout asks.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && isVisible())
            return QDialog::event(event);
        return QMessageBox::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Watching the label alone.
        if (event->type() == QEvent::Paint)
            breakLongWords();
        return QMessageBox::eventFilter(watched, event);
    }

private:
    bool breakLongWords();
    void fit();

    QLabel* label_;
};

bool ErrorBox::breakLongWords()
{
    // A wrapped message is laid out by a text document, which Qt tells to break a word wider than
    // the box but which the label, as it lays the text out anew after each change of its size,
    // sets to break at word boundaries alone: the word ran past the box's edge.
    QTextDocument* document = label_ ? label_->findChild<QTextDocument*>() : nullptr;
    if (!document || !label_->wordWrap())
        return false;
    label_->heightForWidth(label_->width());
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    return true;
}

void ErrorBox::fit()
{
    const QMargins frame = DialogFrameMargins(this);
    const QRect screenArea = screen()->availableGeometry();
    const int width = std::min(this->width(), screenArea.width() - frame.left() - frame.right());
    if (breakLongWords())
        label_->updateGeometry();
    setFixedSize(width,
                 layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : height());
    if (QWidget* owner = parentWidget()) {
        const QRect around = owner->window()->frameGeometry();
        const QSize outer = size().grownBy(frame);
        // Centred, but wholly on the screen where the window is not.
        const QPoint centred(around.x() + (around.width() - outer.width()) / 2,
                             around.y() + (around.height() - outer.height()) / 2);
        const QPoint at = WholeOnArea(QRect(centred, outer), screenArea);
        // The client area's place: the system puts the frame around it.
        setGeometry(QRect(at + QPoint(frame.left(), frame.top()), size()));
    }
}

} // namespace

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
    auto* box = new ErrorBox(title_, reportText(message), owner);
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
