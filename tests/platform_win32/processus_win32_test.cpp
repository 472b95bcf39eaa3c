// Processes on Win32: command lines that hand every argument whole, starting
// failing at once, and a wait that wakes when the process ends.

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>

#include "platform/win32/systeme_win32.h"
#include "platform/win32/texte_large.h"

namespace maj::test {
namespace {

using namespace maj::win32;
using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

// The arguments as the usual Windows rules split the line back.
std::vector<std::string> Decoupe(const std::wstring& ligne) {
    int n = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(ligne.c_str(), &n);
    std::vector<std::string> decoupe;
    for (int i = 0; i < n; ++i) decoupe.push_back(Etroit(arguments[i]));
    ::LocalFree(arguments);
    return decoupe;
}

TEST(LigneDeCommande, EveryArgumentComesBackWhole) {
    const std::vector<std::string> cas[] = {
        {"C:\\Windows\\system32\\xcopy.exe", "\\\\127.0.0.1\\MERVANT\\BASE D'ÉTÉ\\INSTALLMAJ", "/C", "/Y"},
        {"C:\\Program Files\\p.exe", "a b", "", "\t", "fin\\"},
        {"p", "dit \"oui\"", "\\\"", "a\\\\b\\\\", "a\\\\\"b", "\"", "\\", "d\\ e\\"},
        {"p", "été", "l'apostrophe", "%PATH%", "a&b|c<d>e^f"},
    };
    for (const auto& arguments : cas) {
        auto ligne = LigneDeCommande(arguments);
        ASSERT_TRUE(ligne.ok());
        EXPECT_EQ(Decoupe(*ligne), arguments) << Etroit(*ligne);
    }
}

TEST(LigneDeCommande, WhatNoLineCanCarryIsRefused) {
    using namespace std::string_literals;
    const std::vector<std::string> cas[] = {{}, {""}, {"p\"q"}, {"p", "a\0b"s}, {"p\0q"s}};
    for (const auto& arguments : cas) EXPECT_EQ(LigneDeCommande(arguments).erreur(), ERR_ARGUMENT_INVALIDE);
}

class Processus : public ::testing::Test {
protected:
    // The helper program beside this test program.
    std::string Attente() const { return *DossierExecutable() + "\\attente.exe"; }

    std::unique_ptr<CopieLancee> Lancer(const std::string& millisecondes, const std::string& code) {
        auto processus = systeme.Demarrer(Commande{{Attente(), millisecondes, code}});
        EXPECT_TRUE(processus.ok()) << processus.erreur().numero;
        return processus.ok() ? std::move(*processus) : nullptr;
    }

    SystemeWin32 systeme{""};
};

TEST_F(Processus, TheWaitWakesWhenTheProcessEnds) {
    auto processus = Lancer("300", "0");
    ASSERT_TRUE(processus);
    EXPECT_FALSE(*processus->EstTermine());
    // A wait to its full delay would hold the test past its time limit.
    EXPECT_EQ(processus->Attendre(1h), Succes);
    EXPECT_TRUE(*processus->EstTermine());
}

TEST_F(Processus, TheWaitEndsAtItsDelayWhileTheProcessRuns) {
    auto processus = Lancer("1000", "0");
    ASSERT_TRUE(processus);
    // A message arriving meanwhile neither ends the wait nor restarts it.
    ASSERT_TRUE(::PostThreadMessageW(::GetCurrentThreadId(), WM_USER, 0, 0));
    const auto debut = Horloge::now();
    EXPECT_EQ(processus->Attendre(200ms), Succes);
    const auto duree = Horloge::now() - debut;
    EXPECT_GE(duree, 190ms);
    EXPECT_LT(duree, 900ms);
    EXPECT_FALSE(*processus->EstTermine());
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// 259 is the code that means "still running" to a caller that asks for the
// exit code: a process that ends with it has ended all the same.
TEST_F(Processus, AProcessEndingWithTheStillRunningCodeHasEnded) {
    auto processus = Lancer("0", "259");
    ASSERT_TRUE(processus);
    EXPECT_EQ(processus->Attendre(10s), Succes);
    EXPECT_TRUE(*processus->EstTermine());
}

TEST_F(Processus, AProgramThatCannotStartFailsAtOnce) {
    EXPECT_EQ(systeme.Demarrer(Commande{{*DossierExecutable() + "\\absent.exe"}}).erreur(), ERR_FICHIER_INTROUVABLE);
    EXPECT_EQ(systeme.Demarrer(Commande{}).erreur(), ERR_ARGUMENT_INVALIDE);
}

}  // namespace
}  // namespace maj::test
