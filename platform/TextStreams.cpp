#include "TextStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qsizetype chunkBytes = 64 * 1024;
}

std::unique_ptr<TextInputStream> TextInputStream::open(const QString& path)
{
    // Opened without blocking, which a FIFO without a writer would do for
    // ever; and then only a regular file is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    std::unique_ptr<TextInputStream> stream(new TextInputStream);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !stream->file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return stream;
}

bool TextInputStream::fill()
{
    if (position_ < buffer_.size())
        return true;
    if (!file_.isOpen() || read_ >= maxTextBytes)
        return false;
    buffer_ = file_.read(std::min<qint64>(chunkBytes, maxTextBytes - read_));
    read_ += buffer_.size();
    position_ = 0;
    return !buffer_.isEmpty();
}

bool TextInputStream::AtEnd() { return !fill(); }

QString TextInputStream::ReadLine()
{
    QByteArray line;
    auto append = [&line](const char* from, qsizetype count) {
        line.append(from, std::min(count, maxLineBytes - line.size()));
    };
    while (fill()) {
        const char* data = buffer_.constData();
        qsizetype end = position_;
        while (end < buffer_.size() && data[end] != '\n' && data[end] != '\r')
            ++end;
        append(data + position_, end - position_);
        position_ = end;
        if (end == buffer_.size())
            continue;
        position_ = end + 1;
        if (data[end] == '\r' && fill() && buffer_.at(position_) == '\n')
            ++position_;
        break;
    }
    return QString::fromUtf8(line);
}

void TextInputStream::Close() { file_.close(); }

std::unique_ptr<TextOutputStream> TextOutputStream::create(const QString& path)
{
    std::unique_ptr<TextOutputStream> stream(new TextOutputStream(path));
    if (!stream->file_.open(QIODevice::WriteOnly))
        return nullptr;
    return stream;
}

TextOutputStream::TextOutputStream(const QString& path) : file_(path) {}

void TextOutputStream::Write(const QString& text) { file_.write(text.toUtf8()); }

void TextOutputStream::WriteLine(const QString& line) { Write(line + QLatin1Char('\n')); }

void TextOutputStream::Flush() { file_.flush(); }

bool TextOutputStream::Close()
{
    if (closed_)
        return false;
    closed_ = true;
    // QSaveFile puts the new text in place even when the last of it could not be
    // written out of its buffer (a full disk): flush first, and give it up then.
    if (!file_.flush())
        file_.cancelWriting();
    return file_.commit();
}
