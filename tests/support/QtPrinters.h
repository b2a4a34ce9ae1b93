#pragma once

// Readable GoogleTest failure output for Qt values. Part of every test
// suite's precompiled header.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <ostream>

inline void PrintTo(const QString& value, std::ostream* os) { *os << '"' << value.toStdString() << '"'; }
inline void PrintTo(const QByteArray& value, std::ostream* os) { *os << "0x" << value.toHex().toStdString(); }
inline void PrintTo(const QUrl& value, std::ostream* os) { *os << value.toString().toStdString(); }
inline void PrintTo(const QUuid& value, std::ostream* os) { *os << value.toString().toStdString(); }
inline void PrintTo(const QDateTime& value, std::ostream* os)
{
    *os << value.toString(Qt::ISODateWithMs).toStdString();
}
