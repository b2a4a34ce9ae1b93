#include "app/browser/VisualSimilaritySectionBuilder.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace vantrel::VisualSimilaritySectionBuilder {

namespace {

using IndexedPresentation = std::pair<qsizetype, MediaGridItemPresentation>;

struct SceneGroup {
    kestrum::CullableRef representative;
    std::vector<MediaGridItemPresentation> items;
};

std::vector<MediaGridItemPresentation> presentationsOf(const std::vector<IndexedPresentation>& pairs)
{
    std::vector<MediaGridItemPresentation> items;
    items.reserve(pairs.size());
    for (const IndexedPresentation& pair : pairs)
        items.push_back(pair.second);
    return items;
}

} // namespace

std::vector<MediaGridSection>
visualSimilaritySections(const std::vector<MediaGridItemPresentation>& presentations,
                         const std::optional<kestrum::VisualSimilarityGroupingResult>& result)
{
    if (!result) {
        //: Group by option: group visually similar scenes
        return {{QStringLiteral("visual-similarity-processing"),
                 QCoreApplication::translate("GridGroupingKey", "Similar Scenes"), presentations}};
    }

    QHash<kestrum::CullableRef, std::vector<IndexedPresentation>> presentationsByRef;
    for (qsizetype index = 0; index < qsizetype(presentations.size()); ++index) {
        const MediaGridItemPresentation& presentation = presentations[size_t(index)];
        presentationsByRef[presentation.snapshot.cullable.ref].push_back({index, presentation});
    }

    std::vector<SceneGroup> scenes;
    QSet<kestrum::CullableRef> placed;
    for (const kestrum::VisualSimilarityGroup& group : result->groups) {
        std::vector<IndexedPresentation> gathered;
        for (const kestrum::CullableRef& member : group.members) {
            const auto found = presentationsByRef.constFind(member);
            if (found != presentationsByRef.constEnd())
                gathered.insert(gathered.end(), found->begin(), found->end());
        }
        if (gathered.empty())
            continue;
        std::stable_sort(gathered.begin(), gathered.end(), &MediaGridSection::displayIndexOrder);
        for (const IndexedPresentation& pair : gathered)
            placed.insert(pair.second.snapshot.cullable.ref);
        scenes.push_back({group.representative, presentationsOf(gathered)});
    }

    struct Leftover {
        const MediaGridItemPresentation* presentation;
        std::optional<QDateTime> captureDate;
    };
    std::vector<Leftover> leftovers;
    for (const MediaGridItemPresentation& presentation : presentations) {
        if (!placed.contains(presentation.snapshot.cullable.ref))
            leftovers.push_back({&presentation, presentation.snapshot.captureDate()});
    }
    std::stable_sort(leftovers.begin(), leftovers.end(), [](const Leftover& a, const Leftover& b) {
        return MediaGridSection::captureOrder(a.captureDate, a.presentation->id, b.captureDate, b.presentation->id);
    });
    for (const Leftover& leftover : leftovers) {
        const kestrum::CullableRef& ref = leftover.presentation->snapshot.cullable.ref;
        if (placed.contains(ref))
            continue;
        placed.insert(ref);
        scenes.push_back({ref, presentationsOf(presentationsByRef.value(ref))});
    }

    std::vector<MediaGridSection> sections;
    sections.reserve(scenes.size());
    int number = 0;
    for (SceneGroup& scene : scenes) {
        //: Visual similarity group title
        const QString scenePrefix = QCoreApplication::translate("VisualSimilaritySectionBuilder", "Scene");
        sections.push_back({QStringLiteral("visual-similarity-") + scene.representative.rawValue,
                            scenePrefix + u' ' + QString::number(++number), std::move(scene.items)});
    }
    return sections;
}

} // namespace vantrel::VisualSimilaritySectionBuilder
