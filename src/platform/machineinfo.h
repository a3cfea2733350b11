#pragma once
// Machine information (gEquipo): who and where the program runs.
#include <QString>

namespace tv {

class MachineInfo {
public:
    // The computer's network name.
    QString machineName() const;
    // The name of the user logged on to the workstation.
    QString userName() const;
    // The user's own working folder (made when missing), readable by the user alone.
    QString tempFolder() const;
    // Whether the folder is one of this user's own, made when missing and kept to its owner
    // (0700): false when it is someone else's, a link or no folder, and then nothing is to go in
    // it (a fixed name in a shared folder may have been prepared by another user).
    static bool ownFolder(const QString& folder);
    // Opens the file (or address) in the program the workstation associates with it. The window,
    // operation, parameters, folder and show mode (1 normal, 6 minimised) are accepted for the
    // callers' sake; the desktop decides how the program shows. False when nothing could open it.
    bool openWithAssociated(void* window, const QString& operation, const QString& file, const QString& parameters = {},
                            const QString& folder = {}, int showMode = 1) const;
};

} // namespace tv
