/*
 * Checks that network file system types are recognised by number and that a local temporary folder
 * draws no warning.
 */
#include "network_folder.h"
#include "temp_data.h"

#include <gtest/gtest.h>

TEST(NetworkFolder, NetworkSharesAreKnownByTheirFileSystemType) {
    const std::pair<qint64, bool> cases[] = {
        {0x6969, true},      // NFS
        {0x517B, true},      // SMB
        {0xFF534D42, true},  // CIFS
        {0xFE534D42, true},  // SMB2
        {0xEF53, false},     // ext4
        {0x01021994, false}, // tmpfs
        {0x58465342, false}, // XFS
        {0x9123683E, false}, // Btrfs
    };
    // Types are printed in hex on failure, matching how the table above writes them.
    for (const auto& [type, network] : cases)
        EXPECT_EQ(network_folder::isNetworkType(type), network) << std::hex << type;
}

TEST(NetworkFolder, ALocalFolderGetsNoWarning) {
    TempData data;
    EXPECT_EQ(network_folder::warning(data.path()), QString());
}
