#include "Kestrum/core/SpecialFile.h"

#include <QFile>

#include <sys/stat.h>

namespace kestrum {

bool isSpecialFile(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

} // namespace kestrum
