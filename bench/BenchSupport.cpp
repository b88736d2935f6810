#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

Samples::Samples(QList<double> values)
    : m_values(std::move(values))
{
}

Samples Samples::fromJson(const QJsonArray& values)
{
    Samples samples;
    for (const QJsonValue& value : values)
        samples.add(value.toDouble());
    return samples;
}

QList<double> Samples::sorted() const
{
    QList<double> values = m_values;
    std::sort(values.begin(), values.end());
    return values;
}

double Samples::median() const
{
    if (m_values.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    const QList<double> values = sorted();
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

double Samples::p95() const
{
    if (m_values.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    const QList<double> values = sorted();
    const auto rank = static_cast<qsizetype>(std::ceil(0.95 * double(values.size())));
    return values.at(std::clamp<qsizetype>(rank - 1, 0, values.size() - 1));
}

QJsonArray Samples::toJson() const
{
    QJsonArray out;
    for (const double value : m_values)
        out.append(value);
    return out;
}

namespace {

qint64 fieldOf(const QString& path, const char* field, bool kib)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        QByteArray value = line.mid(prefix.size()).trimmed();
        if (kib && value.endsWith(" kB"))
            value.chop(3);
        return value.trimmed().toLongLong();
    }
    return 0;
}

} // namespace

qint64 processStatusKiB(const char* field)
{
    return fieldOf(QStringLiteral("/proc/self/status"), field, true);
}

qint64 processIoBytes(const char* field)
{
    return fieldOf(QStringLiteral("/proc/self/io"), field, false);
}

void evictFromPageCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

bool copyDirectoryFiles(const QString& from, const QString& to)
{
    QDir target(to);
    if (!target.exists() && !QDir().mkpath(to))
        return false;
    for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files)) {
        const QString destination = target.filePath(info.fileName());
        QFile::remove(destination);
        if (!QFile::copy(info.filePath(), destination))
            return false;
    }
    return true;
}

qint64 directorySize(const QString& path)
{
    qint64 total = 0;
    for (const QFileInfo& info : QDir(path).entryInfoList(QDir::Files))
        total += info.size();
    return total;
}

QString cpuModel()
{
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("unknown CPU");
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("model name"))
            return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
    }
    return QStringLiteral("unknown CPU");
}
