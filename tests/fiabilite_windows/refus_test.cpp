// The system refusing under Wine: a read-only version file, and folders that
// refuse writing (the version folder, the share, a base's INSTALLMAJ). The
// run ends as on Linux (../fiabilite/systeme_reel_test.cpp) and no file that
// existed loses a byte.
//
// A folder is made to refuse writing as Windows makes it: an access list
// entry denying everyone the right to add or remove files in it (the
// read-only attribute means nothing on a folder, to Windows as to Wine).
// Whether the folder then refuses is tried before the run: Wine keeps access
// lists without enforcing them, so under Wine those cases are skipped, saying
// so. A read-only file Wine does make (it turns the attribute into the
// file's unix permissions).

#include <windows.h>
#include <aclapi.h>

#include <functional>
#include <set>

#include "e2e/terrain.h"
#include "e2e/textes_attendus.h"
#include "platform/win32/texte_large.h"

namespace maj::test {
namespace {

using win32::Large;

// A folder made to refuse writing, given back as it was when this goes.
class DossierRefuse {
public:
    explicit DossierRefuse(const std::string& dossier) : dossier_(Large(dossier)) {
        PACL ancienne = nullptr;
        if (::GetNamedSecurityInfoW(dossier_.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    &ancienne, nullptr, &descripteur_) == ERROR_SUCCESS) {
            ancienne_ = ancienne;
            BYTE sid[SECURITY_MAX_SID_SIZE];
            DWORD taille = sizeof sid;
            if (::CreateWellKnownSid(WinWorldSid, nullptr, sid, &taille)) {
                EXPLICIT_ACCESS_W refus{};
                refus.grfAccessPermissions = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | FILE_WRITE_DATA;
                refus.grfAccessMode = DENY_ACCESS;
                refus.grfInheritance = NO_INHERITANCE;
                refus.Trustee.TrusteeForm = TRUSTEE_IS_SID;
                refus.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
                refus.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid);
                PACL nouvelle = nullptr;
                if (::SetEntriesInAclW(1, &refus, ancienne, &nouvelle) == ERROR_SUCCESS) {
                    ::SetNamedSecurityInfoW(dossier_.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                            nullptr, nouvelle, nullptr);
                    ::LocalFree(nouvelle);
                }
            }
        }
    }
    ~DossierRefuse() {
        if (descripteur_) {
            ::SetNamedSecurityInfoW(dossier_.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    ancienne_, nullptr);
            ::LocalFree(descripteur_);
        }
    }
    DossierRefuse(const DossierRefuse&) = delete;
    DossierRefuse& operator=(const DossierRefuse&) = delete;

    // Whether a new file may still be made in it.
    bool AccepteEncore() const {
        const std::wstring sonde = dossier_ + L"\\sonde du test";
        const HANDLE h = ::CreateFileW(sonde.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        ::CloseHandle(h);
        ::DeleteFileW(sonde.c_str());
        return true;
    }

private:
    std::wstring dossier_;
    PSECURITY_DESCRIPTOR descripteur_ = nullptr;
    PACL ancienne_ = nullptr;
};

struct CasRefus {
    const char* nom;
    // The folder made to refuse, from the ground; empty: none.
    std::function<std::string(const Terrain&)> dossier;
    bool sansDossierVersion;
    attendu::Fin fin;
};

void PrintTo(const CasRefus& cas, std::ostream* flux) { *flux << cas.nom; }

const std::string Aucun;

const CasRefus Cas[] = {
    {"VersionEnLectureSeule", [](const Terrain&) { return Aucun; }, false, attendu::ToutesAJour},
    {"DossierVersionSansEcriture", [](const Terrain& t) { return Terrain::Sous(t.partage_, "TARMELDON"); }, false,
     attendu::ToutesAJour},
    {"PartageSansEcriture", [](const Terrain& t) { return t.partage_; }, true, attendu::ToutesAJour},
    {"InstallMajDeBase2SansEcriture",
     [](const Terrain& t) { return Terrain::Sous(t.DossierBase("BASE2"), "INSTALLMAJ"); }, false,
     attendu::Base2NonMiseAJour},
};

constexpr const char* AncienneMaj = "ancienne mise à jour\r\n";

class Refus : public Terrain, public ::testing::WithParamInterface<CasRefus> {};

TEST_P(Refus, TheRunEndsAsPrescribedAndKeepsEveryFile) {
    const CasRefus& cas = GetParam();
    const std::string tarmeldon = Sous(partage_, "TARMELDON");
    const std::string version = Sous(tarmeldon, "VERSION.txt");
    const std::string ancienneMaj = Sous(Sous(DossierBase("BASE2"), "INSTALLMAJ"), "MAJ733.SQL");
    Ecrire(ancienneMaj, AncienneMaj);
    if (cas.sansDossierVersion) Supprimer(tarmeldon);

    const std::wstring versionLarge = Large(version);
    const bool lectureSeule = std::string(cas.nom) == "VersionEnLectureSeule";
    if (lectureSeule) {
        ASSERT_TRUE(::SetFileAttributesW(versionLarge.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    std::optional<DossierRefuse> refus;
    if (const std::string dossier = cas.dossier(*this); !dossier.empty()) {
        refus.emplace(dossier);
        if (refus->AccepteEncore())
            GTEST_SKIP() << "Wine lets this account write into " << dossier
                         << " all the same: it keeps the access list denying it without enforcing it";
    }

    const IssueProgramme issue = LancerSansOperateur();
    refus.reset();
    if (lectureSeule) {
        EXPECT_NE(::GetFileAttributesW(versionLarge.c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << "no longer read-only";
        ::SetFileAttributesW(versionLarge.c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    EXPECT_EQ(issue.erreurs, cas.fin.erreurs);
    EXPECT_EQ(issue.statut, cas.fin.statut);
    if (cas.sansDossierVersion) {
        EXPECT_FALSE(Existe(tarmeldon));
    } else {
        EXPECT_EQ(Version(), VersionAvant);
        EXPECT_EQ(Contenu(tarmeldon), std::vector<std::string>{"VERSION.txt"});
    }
    if (std::string(cas.nom) == "InstallMajDeBase2SansEcriture") {
        EXPECT_EQ(Lire(ancienneMaj), AncienneMaj);
        EXPECT_FALSE(AEnregistrement("BASE2"));
    }
}

INSTANTIATE_TEST_SUITE_P(ChaqueRefus, Refus, ::testing::ValuesIn(Cas),
                         [](const ::testing::TestParamInfo<CasRefus>& cas) { return std::string(cas.param.nom); });

}  // namespace
}  // namespace maj::test
