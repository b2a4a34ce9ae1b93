#pragma once

#include "Kestrum/core/Preferences.h"
#include "app/grid/MediaGridCollectionView.h"
#include "app/grid/MediaGridThumbnailCache.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vantrel::test {

// A shown grid view over sections of fresh item ids, 160-point cells and,
// at the default width, four columns; it records what it reports.
struct GridViewFixture {
    using IndexPath = MediaGridCollectionView::IndexPath;

    explicit GridViewFixture(const std::vector<int>& sectionCounts, int width = 700, int height = 400,
                             std::optional<bool> wrapNavigation = std::nullopt)
    {
        preferences = std::make_shared<kestrum::Preferences>(folder.filePath("preferences.json"));
        if (wrapNavigation)
            preferences->setValue(QStringLiteral("grid.wrapNavigation"), *wrapNavigation);
        view =
            std::make_unique<MediaGridCollectionView>(std::make_shared<MediaGridThumbnailCache>(1 << 20), preferences);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->resize(width, height);
        view->onSelectionMutation = [this] { ++selectionMutations; };
        view->onItemInteraction = [this] { ++interactions; };
        view->setItemProvider([this](MediaGridCellItem&, const IndexPath& path, const BrowserItemID& id) {
            configured.push_back({path, id});
        });
        view->show();
        setData(sectionCounts);
    }

    void setData(const std::vector<int>& sectionCounts)
    {
        std::vector<MediaGridDataSource::Section> sections;
        for (size_t s = 0; s < sectionCounts.size(); ++s) {
            MediaGridDataSource::Section section{QStringLiteral("section-%1").arg(s), {}};
            section.itemIDs.resize(size_t(sectionCounts[s]));
            sections.push_back(std::move(section));
        }
        view->applyDataSource(MediaGridDataSource(std::move(sections)), false, {});
    }

    // The centre of an item in viewport coordinates.
    QPoint centerOf(const IndexPath& path) const
    {
        const QRectF frame = *view->gridLayout().itemFrame(path);
        return frame.center().toPoint() - QPoint(0, int(view->contentOffsetY()));
    }

    void sendMouse(QEvent::Type type, QPoint position, Qt::KeyboardModifiers modifiers = {},
                   Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(position), QPointF(view->viewport()->mapToGlobal(position)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
        QApplication::sendEvent(view->viewport(), &event);
    }
    void click(QPoint position, Qt::KeyboardModifiers modifiers = {})
    {
        sendMouse(QEvent::MouseButtonPress, position, modifiers);
        sendMouse(QEvent::MouseButtonRelease, position, modifiers);
    }

    std::set<IndexPath> paths(int section, std::initializer_list<int> items) const
    {
        std::set<IndexPath> result;
        for (int item : items)
            result.insert({section, item});
        return result;
    }

    QTemporaryDir folder;
    std::shared_ptr<kestrum::Preferences> preferences;
    std::unique_ptr<MediaGridCollectionView> view;
    int selectionMutations = 0;
    int interactions = 0;
    std::vector<std::pair<IndexPath, BrowserItemID>> configured;
};

} // namespace vantrel::test
