#include "platform/WebEngineProcesses.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

namespace {

const char SandboxVariable[] = "QTWEBENGINE_DISABLE_SANDBOX";
const char FlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

} // namespace

bool WebEngineProcesses::turnOffSandboxForRoot()
{
    if (::geteuid() != 0 || qEnvironmentVariableIsSet(SandboxVariable))
        return false;
    qputenv(SandboxVariable, "1");
    return true;
}

void WebEngineProcesses::silenceEngineLog()
{
    QByteArray flags = qgetenv(FlagsVariable);
    if (flags.contains("--log-level") || flags.contains("logging"))
        return;
    flags += flags.isEmpty() ? "--log-level=3" : " --log-level=3";
    qputenv(FlagsVariable, flags);
}
