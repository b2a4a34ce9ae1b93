#include "Kestrum/metadata/IPTCVocabularies.h"

namespace kestrum {

QString displayName(ModelReleaseStatus term)
{
    switch (term) {
    case ModelReleaseStatus::none:
        return QStringLiteral("None");
    case ModelReleaseStatus::notApplicable:
        return QStringLiteral("Not Applicable");
    case ModelReleaseStatus::unlimited:
        return QStringLiteral("Unlimited");
    case ModelReleaseStatus::limited:
        return QStringLiteral("Limited");
    }
    return {};
}

QString displayName(PropertyReleaseStatus term)
{
    switch (term) {
    case PropertyReleaseStatus::none:
        return QStringLiteral("None");
    case PropertyReleaseStatus::notApplicable:
        return QStringLiteral("Not Applicable");
    case PropertyReleaseStatus::unlimited:
        return QStringLiteral("Unlimited");
    case PropertyReleaseStatus::limited:
        return QStringLiteral("Limited");
    }
    return {};
}

QString displayName(MinorModelAgeDisclosure term)
{
    using E = MinorModelAgeDisclosure;
    switch (term) {
    case E::unknown:
        return QStringLiteral("Unknown");
    case E::age25OrOver:
        return QStringLiteral("25 or Over");
    case E::age24:
        return QStringLiteral("24");
    case E::age23:
        return QStringLiteral("23");
    case E::age22:
        return QStringLiteral("22");
    case E::age21:
        return QStringLiteral("21");
    case E::age20:
        return QStringLiteral("20");
    case E::age19:
        return QStringLiteral("19");
    case E::age18:
        return QStringLiteral("18");
    case E::age17:
        return QStringLiteral("17");
    case E::age16:
        return QStringLiteral("16");
    case E::age15:
        return QStringLiteral("15");
    case E::age14OrUnder:
        return QStringLiteral("14 or Under");
    }
    return {};
}

QString displayName(DigitalSourceType term)
{
    using E = DigitalSourceType;
    switch (term) {
    case E::digitalCapture:
        return QStringLiteral("Digital Capture");
    case E::negativeFilm:
        return QStringLiteral("Negative Film");
    case E::positiveFilm:
        return QStringLiteral("Positive Film");
    case E::print:
        return QStringLiteral("Print");
    case E::softwareImage:
        return QStringLiteral("Software Image");
    case E::minorHumanEdits:
        return QStringLiteral("Minor Human Edits");
    case E::compositeCapture:
        return QStringLiteral("Composite Capture");
    case E::algorithmicallyEnhanced:
        return QStringLiteral("Algorithmically Enhanced");
    case E::dataDrivenMedia:
        return QStringLiteral("Data-Driven Media");
    case E::digitalArt:
        return QStringLiteral("Digital Art");
    case E::virtualRecording:
        return QStringLiteral("Virtual Recording");
    case E::compositeSynthetic:
        return QStringLiteral("Composite Synthetic");
    case E::trainedAlgorithmicMedia:
        return QStringLiteral("Trained Algorithmic Media");
    case E::algorithmicMedia:
        return QStringLiteral("Pure Algorithmic Media");
    }
    return {};
}

QString displayName(DataMiningPermission term)
{
    using E = DataMiningPermission;
    switch (term) {
    case E::prohibited:
        return QStringLiteral("Prohibited");
    case E::prohibitedExceptSearchEngineIndexing:
        return QStringLiteral("Prohibited (except search indexing)");
    case E::prohibitedAiMlTraining:
        return QStringLiteral("Prohibited (AI/ML training)");
    case E::prohibitedGenerativeAiMlTraining:
        return QStringLiteral("Prohibited (generative AI/ML)");
    case E::notProhibited:
        return QStringLiteral("Not Prohibited");
    }
    return {};
}

QString displayName(CopyrightStatus term)
{
    switch (term) {
    case CopyrightStatus::copyrighted:
        return QStringLiteral("Copyrighted");
    case CopyrightStatus::publicDomain:
        return QStringLiteral("Public Domain");
    }
    return {};
}

} // namespace kestrum
