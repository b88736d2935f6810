#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>

// Timings of one benchmark in milliseconds.
class Samples
{
public:
    Samples() = default;
    explicit Samples(QList<double> values);
    static Samples fromJson(const QJsonArray& values);

    void add(double value) { m_values.append(value); }
    qsizetype count() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    // The middle value (the mean of the two middle ones for an even count); NaN when empty.
    double median() const;
    // Nearest-rank 95th percentile: with fewer than 20 samples this is the largest one.
    double p95() const;
    QJsonArray toJson() const;

private:
    QList<double> sorted() const;
    QList<double> m_values;
};

class Stopwatch
{
public:
    Stopwatch() { restart(); }
    void restart() { m_start = std::chrono::steady_clock::now(); }
    double elapsedMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

// Fields of /proc/self/status in KiB ("VmHWM", "VmRSS"); 0 when unreadable.
qint64 processStatusKiB(const char* field);
// Counters of /proc/self/io ("wchar", "write_bytes", "rchar", "read_bytes"); 0 when unreadable.
qint64 processIoBytes(const char* field);
// Asks the kernel to drop the file's cached pages, so the next read comes from the disk.
// Only clean pages go; a file closed after a durable write has none left dirty.
void evictFromPageCache(const QString& path);
// Copies a directory's regular files (not recursive). False on the first failure.
bool copyDirectoryFiles(const QString& from, const QString& to);
qint64 directorySize(const QString& path);
QString cpuModel();
