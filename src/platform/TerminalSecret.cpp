/*
 * Reads one line from the controlling terminal with echo turned off, then puts the terminal's
 * settings back. While it waits, it polls the terminal together with a signalfd for SIGINT,
 * SIGTERM and SIGHUP, but only when SIGINT is blocked. A signal that arrives this way ends the
 * reading, and those signals are unblocked only after the terminal has been restored.
 */
#include "platform/TerminalSecret.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

std::optional<QString> askSecretOnTerminal(const QString &prompt)
{
    // /dev/tty is the controlling terminal even when standard input and output are redirected;
    // with no terminal the open fails and nothing is returned.
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return std::nullopt;
    const QByteArray question = prompt.toLocal8Bit();
    (void)!::write(terminal, question.constData(), size_t(question.size()));
    termios shown{};
    // When the settings cannot be read, the line is still read, but what is typed stays visible.
    const bool canHide = ::tcgetattr(terminal, &shown) == 0;
    if (canHide) {
        termios hidden = shown;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(terminal, TCSAFLUSH, &hidden);
    }
    // A program that holds its stop signalReader back still ends on Ctrl+C here,
    // once the terminal shows what is typed again.
    sigset_t stops;
    sigemptyset(&stops);
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stops, number);
    sigset_t blocked;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    // Only when SIGINT is blocked: otherwise the signal is delivered as usual and needs no
    // descriptor.
    const int signalReader = sigismember(&blocked, SIGINT) == 1
                                 ? ::signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK)
                                 : -1;
    QByteArray answer;
    bool stopped = false;
    for (;;) {
        pollfd waits[2] = {{terminal, POLLIN, 0}, {signalReader, POLLIN, 0}};
        // With no signalfd, only the terminal is polled. An interrupted poll is retried; any other
        // poll error ends the line.
        if (::poll(waits, signalReader >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (signalReader >= 0 && (waits[1].revents & POLLIN)) {
            stopped = true;
            break;
        }
        char c = 0;
        // A read error, end of input, or the newline ends the line; the newline itself is not
        // kept.
        if (::read(terminal, &c, 1) != 1 || c == '\n')
            break;
        answer.append(c);
    }
    if (canHide)
        ::tcsetattr(terminal, TCSAFLUSH, &shown);
    (void)!::write(terminal, "\n", 1);
    ::close(terminal);
    if (signalReader >= 0)
        ::close(signalReader);
    // The signal was left pending: let it end the program as it would have.
    if (stopped)
        ::pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
    // A line ended early still returns what was typed so far.
    return QString::fromLocal8Bit(answer);
}
