#pragma once
// The ground of an end-to-end test under Wine: the share "\\127.0.0.1\MERVANT"
// (a link of the prefix to the tests' folder, see tests/support/partage_wine.sh),
// the program copied into a folder of its own with its update package beside
// it, the base folders, and the registered stand-in component's store. Each
// test lays it out anew; the tests run one at a time.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "composant_dba/magasin.h"
#include "e2e_windows/lancement.h"

namespace maj::test {

class TerrainWindows : public ::testing::Test {
protected:
    // Three bases, one with a space in its name and folder; the default
    // login "ADM" with an empty password, allowed to open all three; a
    // package for update 733; a version file holding one line.
    TerrainWindows();
    void SetUp() override;

    static const std::vector<std::string>& NomsBases();
    std::string DossierBase(const std::string& base) const { return clients_ + "\\" + base; }

    void Changer(const std::function<void(composant_dba::Contenu&)>& changement) const;
    composant_dba::Contenu Magasin() const;
    bool AEnregistrement(const std::string& base, const std::string& cle = "733") const;

    // Every file of the package lies, byte for byte, in the base's folder.
    bool PaquetCopie(const std::string& base) const;
    // The base's INSTALLMAJ folder holds no file.
    bool RienCopie(const std::string& base) const;
    std::optional<std::string> Version() const;

    // The program with nobody to answer, serving the stand-in's store.
    IssueWindows LancerSansOperateur() const;

    const std::string essais_;
    const std::string partage_;
    const std::string programme_;
    const std::string paquet_;
    const std::string magasin_;
    const std::string clients_;
    static constexpr const char* VersionAvant = "Version 7.3.2 du 12/03\r\n";
};

}  // namespace maj::test
