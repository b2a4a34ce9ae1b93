#pragma once

// The previews a camera embedded in a RAW file, listed from both libraries
// that find them: exiv2's preview list and LibRaw's thumbnail (LibRaw finds
// large previews of some layouts that exiv2 lists only smaller ones of,
// and the other way round). Each preview is taken out byte for byte as the
// file stores it: a JPEG kept as the one strip of a TIFF directory (how DNG
// files keep their large preview) is read straight from the file, not
// re-wrapped.
//
// A list keeps the file open (through exiv2 and LibRaw) until it goes, so
// that taking a preview out needs no second open. Lists are not shared
// between threads; any number of them may be used at once.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kestrum {

class LibRawHandle;

struct EmbeddedPreview {
    enum class Origin { exiv2, libRaw };

    Origin origin = Origin::exiv2;
    int width = 0;  // 0 when not known
    int height = 0; // 0 when not known
    bool isJPEG = false;
    qint64 byteSize = 0; // as stored in the file

    friend bool operator==(const EmbeddedPreview&, const EmbeddedPreview&) = default;
};

class EmbeddedPreviewList {
public:
    // Lists the previews of the RAW file at `path`: exiv2's, in its order
    // (smallest first), then LibRaw's thumbnail unless exiv2 lists one of
    // the same size and kind. `libRaw`, when given, is a handle already
    // open on the same file; it must outlive the list. Never throws: a file
    // neither library reads lists nothing.
    static EmbeddedPreviewList read(const QString& path, LibRawHandle* libRaw = nullptr);
    // Lists exiv2's previews alone, for a file LibRaw cannot open (a camera
    // newer than the LibRaw at hand): no second attempt is made to open it.
    static EmbeddedPreviewList readWithoutLibRaw(const QString& path);

    EmbeddedPreviewList(EmbeddedPreviewList&&) noexcept;
    EmbeddedPreviewList& operator=(EmbeddedPreviewList&&) noexcept;
    ~EmbeddedPreviewList();

    const std::vector<EmbeddedPreview>& previews() const { return previews_; }

    // Whether exiv2 or LibRaw could open the file.
    bool couldOpen() const { return couldOpen_; }

    // The bytes of the preview at `index` of previews(), exactly as the file
    // stores them: for a JPEG, the JPEG stream from its start marker; for
    // exiv2's other previews, the image exiv2 makes of them; for a LibRaw
    // bitmap, nothing (LibRaw develops those itself). Empty when they cannot
    // be read.
    QByteArray extract(int index) const;

    // The position of the largest JPEG preview by area (on equal areas the
    // larger in bytes, then the first); nothing when there is none.
    std::optional<int> largestJPEG() const;

private:
    struct Sources;

    explicit EmbeddedPreviewList(std::unique_ptr<Sources> sources);
    // exiv2's previews, then LibRaw's through `libRaw` (or a handle of the
    // list's own when `libRaw` is null and `openLibRaw` holds).
    static EmbeddedPreviewList listed(const QString& path, LibRawHandle* libRaw, bool openLibRaw);

    std::unique_ptr<Sources> sources_;
    std::vector<EmbeddedPreview> previews_;
    bool couldOpen_ = false;
};

} // namespace kestrum
