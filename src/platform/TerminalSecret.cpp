#include "platform/TerminalSecret.h"

#include <QByteArray>

#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

std::optional<QString> askSecretOnTerminal(const QString &prompt)
{
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return std::nullopt;
    const QByteArray question = prompt.toLocal8Bit();
    (void)!::write(terminal, question.constData(), size_t(question.size()));
    termios shown{};
    const bool canHide = ::tcgetattr(terminal, &shown) == 0;
    if (canHide) {
        termios hidden = shown;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(terminal, TCSAFLUSH, &hidden);
    }
    QByteArray answer;
    char c = 0;
    while (::read(terminal, &c, 1) == 1 && c != '\n')
        answer.append(c);
    if (canHide)
        ::tcsetattr(terminal, TCSAFLUSH, &shown);
    (void)!::write(terminal, "\n", 1);
    ::close(terminal);
    return QString::fromLocal8Bit(answer);
}
