#pragma once

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <memory>

// Reads a text file line by line. Lines end with "\n", "\r\n" or "\r"; the text
// is UTF-8 (bytes that are not give replacement characters). A line longer than
// maxLineBytes is cut there and the rest of it skipped, so neither a huge line
// nor a binary file can make a read grow without bound; and the text ends after
// maxTextBytes, so that no file makes it go on for ever.
class TextInputStream {
public:
    static constexpr qsizetype maxLineBytes = 1 << 20;
    static constexpr qint64 maxTextBytes = qint64(64) << 20;

    // None when the file cannot be opened for reading, or is not a regular
    // file (a FIFO, a device, a folder): those are never waited on.
    static std::unique_ptr<TextInputStream> open(const QString& path);

    // The next line, without its terminator; the empty text at the end.
    QString ReadLine();
    // Whether every line has been read.
    bool AtEnd();
    void Close();

private:
    TextInputStream() = default;
    bool fill();

    QFile file_;
    QByteArray buffer_;
    qsizetype position_ = 0;
    qint64 read_ = 0;  // bytes read from the file so far
};

// Writes a text file line by line, UTF-8, each line ended with "\n". The file
// takes its new content only when Close succeeds (the text goes to a temporary
// file beside it, which then replaces it), so a failure or a crash while writing
// leaves the previous file whole.
class TextOutputStream {
public:
    // None when the file cannot be created (its folder is missing or not writable).
    static std::unique_ptr<TextOutputStream> create(const QString& path);

    void Write(const QString& text);
    void WriteLine(const QString& line);
    void Flush();
    // Puts the written text in place of the file; false when that failed, in
    // which case the file is as it was before. A stream dropped unclosed leaves
    // the file as it was.
    bool Close();

private:
    explicit TextOutputStream(const QString& path);

    QSaveFile file_;
    bool closed_ = false;
};
