// st6unst: the application remover that the uninstaller starts as "st6unst -n LOG".
#include <cstring>
#include <iostream>

#include "QuorvelConfig.h"
#include "uninstall/Remover.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "-n") != 0) {
        std::cerr << "Usage: st6unst -n INSTALLATION-LOG\n"
                     "Removes the files and emptied folders that the installation log lists.\n";
        return 2;
    }
    return static_cast<int>(quorvel::RemoveInstallation(
        argv[2], {quorvel::config::kInstallAppDir, quorvel::config::kInstallRemover}, std::cerr));
}
