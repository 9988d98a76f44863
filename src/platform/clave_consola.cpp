/*
 * Reads one line byte by byte from the given stream while a scoped guard keeps the terminal's echo
 * off, then drops a trailing carriage return and decodes the bytes as UTF-8.
 */
#include "platform/clave_consola.h"

#include <QtGlobal>
#include <string>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace {

void aSalidaError(const char* texto)
{
    std::fputs(texto, stderr);
    std::fflush(stderr);
}

// Turns the terminal's echo off for as long as it lives; nothing on a pipe or a file.
class SinEco {
public:
    explicit SinEco(std::FILE* entrada)
    {
#ifdef Q_OS_UNIX
        fd_ = fileno(entrada);
        terminal_ = isatty(fd_) != 0;
        // Not a terminal: echo is left alone and the destructor restores nothing.
        if (!terminal_) { return; }
        tcgetattr(fd_, &antes_);
        termios sinEco = antes_;
        sinEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards input typed before echo went off.
        tcsetattr(fd_, TCSAFLUSH, &sinEco);
#else
        Q_UNUSED(entrada);
#endif
    }
    ~SinEco()
    {
#ifdef Q_OS_UNIX
        if (terminal_) { tcsetattr(fd_, TCSAFLUSH, &antes_); }
#endif
    }
    SinEco(const SinEco&) = delete;
    SinEco& operator=(const SinEco&) = delete;
    bool terminal() const { return terminal_; }

private:
    bool terminal_ = false;
#ifdef Q_OS_UNIX
    int fd_ = -1;
    termios antes_{};
#endif
};

}  // namespace

std::optional<QString> leerClaveDeConsola(std::FILE* entrada)
{
    std::string linea;
    int c = 0;
    bool leido = false;
    {
        // The inner block ends the guard before decoding, so echo is restored as soon as the line
        // is read.
        SinEco sinEco(entrada);
        if (sinEco.terminal()) { aSalidaError("Clave: "); }
        while ((c = std::fgetc(entrada)) != EOF && c != '\n') {
            linea.push_back(static_cast<char>(c));
            leido = true;
        }
        if (sinEco.terminal()) { aSalidaError("\n"); }
    }
    // Only an input that ends before any byte gives nullopt; an empty line gives an empty text.
    if (!leido && c == EOF) { return std::nullopt; }
    if (!linea.empty() && linea.back() == '\r') { linea.pop_back(); }
    return QString::fromUtf8(linea);
}
