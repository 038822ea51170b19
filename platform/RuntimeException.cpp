/*
 * Gives RuntimeException the stack where it was made, using glibc's backtrace and the C++ ABI
 * demangler. captureStack takes the raw frames and frameText makes each readable.
 */
#include "RuntimeException.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int maxFrames = 64;

// backtrace_symbols gives "module(symbol+offset) [address]"; the symbol is
// demangled when there is one.
QString frameText(const char* raw)
{
    const QString text = QString::fromLocal8Bit(raw);
    const qsizetype open = text.indexOf('(');
    const qsizetype plus = text.indexOf('+', open);
    const qsizetype close = text.indexOf(')', open);
    if (open < 0 || close < 0)
        return text;
    // "app(_ZN3Foo3barEv+0x1a) [0x401234]" gives the name between '(' and '+', demangled to
    // "Foo::bar()"; a failed demangle keeps the mangled text.
    if (plus > open + 1 && plus < close) {
        const QByteArray mangled = text.mid(open + 1, plus - open - 1).toLocal8Bit();
        int status = -1;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), std::free);
        return status == 0 ? QString::fromLocal8Bit(demangled.get()) : QString::fromLocal8Bit(mangled);
    }
    // No symbol, as in "/usr/lib/libx.so(+0x1234) [0x5678]": the module's file name and offset,
    // "libx.so+0x1234".
    const QString module = text.left(open).section('/', -1);
    return module + text.mid(open + 1, close - open - 1);
}

}  // namespace

// noinline keeps this function a frame of its own, which the skip of frame 0 below depends on.
__attribute__((noinline)) QStringList captureStack(int skip)
{
    void* addresses[maxFrames];
    const int count = backtrace(addresses, maxFrames);
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(addresses, count), std::free);
    QStringList frames;
    if (!symbols)
        return frames;
    // Frame 0 is this function itself.
    for (int i = 1 + skip; i < count; ++i)
        frames << frameText(symbols.get()[i]);
    return frames;
}

RuntimeException::RuntimeException(const QString& message, int errorNumber)
    : RuntimeException(message, errorNumber, captureStack())
{
    // Constructors of subclasses stand between the throw and this one: leave them out.
    while (stack_.size() > 1 && stack_.first().contains(QLatin1String("Exception::")))
        stack_.removeFirst();
}

RuntimeException::RuntimeException(const QString& message, int errorNumber, const QStringList& stack)
    : message_(message), errorNumber_(errorNumber), stack_(stack), what_(message.toStdString())
{
}
