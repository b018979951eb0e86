// Lowers the output for a recording in the mode given as the argument, says "lowered" on standard
// output, and dies at once by SIGKILL: a run that ends during a recording, leaving the output
// lowered. Started by the volume tests with their own data folder.
#include "Audio/SystemVolume.h"
#include "Foundation/UserDefaults.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    vantu::UserDefaults::standard().setString(QStringLiteral("systemVolumeMode"), QString::fromUtf8(argv[1]));
    vantu::SystemVolume::lowerForRecording();
    vantu::SystemVolume::waitForPendingChanges();
    std::fputs("lowered\n", stdout);
    std::fflush(stdout);
    std::raise(SIGKILL);
    return 1;
}
