#include "app/browser/EmptyMediaSourceView.h"

#include "app/browser/ContentUnavailablePanel.h"
#include "app/common/ThemeColor.h"
#include "app/state/AppState.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel {

QWidget* makeSubfolderHint(QWidget* parent)
{
    auto* hint =
        new QLabel(QCoreApplication::translate("EmptyMediaSourceView", "Hold Alt to include subfolders"), parent);
    hint->setObjectName(QStringLiteral("subfolderHint"));
    QFont font = hint->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    hint->setFont(font);
    hint->setForegroundRole(QPalette::PlaceholderText);
    hint->setAlignment(Qt::AlignCenter);
    return hint;
}

bool isSubfolderModifierHeld()
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
}

EmptyMediaSourceView::EmptyMediaSourceView(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state),
      panel_(new ContentUnavailablePanel(tr("No Photos Loaded"), QStringLiteral("photo.stack"), this))
{
    setObjectName(QStringLiteral("emptyMediaSource"));
    setBackgroundRole(appBackgroundRole);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    panel_->setDescription(tr("Select a folder from the sidebar,\ndrag a folder here, or click the button below"));
    chooseFolderButton_ = panel_->addButton(tr("Choose Folder…"), true, true);
    panel_->addActionWidget(makeSubfolderHint(panel_));
    connect(chooseFolderButton_, &QPushButton::clicked, this, [this] { chooseFolder(isSubfolderModifierHeld()); });
}

void EmptyMediaSourceView::chooseFolder(bool includesSubfolders)
{
    // The flag is taken at the click; the picker opens once the click has
    // been handled.
    QPointer<AppState> state(&state_);
    QTimer::singleShot(0, &state_, [state, includesSubfolders] {
        if (state)
            state->chooseFolderToLoad(includesSubfolders);
    });
}

} // namespace vantrel
