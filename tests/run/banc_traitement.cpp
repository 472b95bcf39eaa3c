/*
 * Sets up the bench on which the run tests drive a whole update run. It makes a temporary folder
 * holding the share and the program's INSTALLMAJ package folder, with a system rooted at its
 * "programme" folder. Its helpers write the base list, launch a run and build the call sequences
 * that tests compare against the fake component's journal. Each launch builds a new Frm_MAJ over
 * the same component, operator, variable and run journal, so what one run records stays there
 * until the test clears it.
 */
#include "run/banc_traitement.h"

#ifdef _WIN32
#include <cstdlib>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace maj::test {

// Both folders are created up front, so every test starts with an empty share and an empty
// package, and adds only the files it needs.
BancTraitement::BancTraitement() : systeme(dossier, dossier.Natif("programme")) {
    dossier.CreerDossier("partage");
    dossier.CreerDossier("programme/INSTALLMAJ");
}

#ifndef _WIN32
// The same bench, with the temporary folder placed under the given parent.
BancTraitement::BancTraitement(const std::filesystem::path& parent)
    : dossier(parent), systeme(dossier, dossier.Natif("programme")) {
    dossier.CreerDossier("partage");
    dossier.CreerDossier("programme/INSTALLMAJ");
}
#endif

// The bytes are written as given, so a test picks its own line endings and empty entries, as in
// "A\r\n\r\nD\r\n".
void BancTraitement::Bases(const std::string& octets) const { dossier.Ecrire("partage/BASES.TXT", octets); }

// Form_Load runs the whole run to its end, and Fin then tells which end was reached.
FinDuTraitement BancTraitement::Lancer(Systeme& systemeDuTraitement) {
    Frm_MAJ frm(systemeDuTraitement, composant, operateur, variable, journalDuTraitement);
    frm.Form_Load();
    return frm.Fin();
}

std::vector<std::string> JournalDuTraitement::Textes() const {
    std::vector<std::string> textes;
    for (const Ligne& ligne : lignes) textes.push_back(ligne.texte);
    return textes;
}

// Keeps, in order, each line holding morceau anywhere; an empty morceau keeps every line.
std::vector<std::string> JournalDuTraitement::Contenant(std::string_view morceau) const {
    std::vector<std::string> textes;
    for (const Ligne& ligne : lignes)
        if (ligne.texte.find(morceau) != std::string::npos) textes.push_back(ligne.texte);
    return textes;
}

// Gives an empty name when the account cannot be found.
std::string NomDuCompte() {
#ifdef _WIN32
    const char* compte = std::getenv("USERNAME");
    return compte != nullptr ? compte : "";
#else
    const passwd* compte = ::getpwuid(::geteuid());
    return compte != nullptr ? compte->pw_name : "";
#endif
}

std::vector<std::string> Debut() {
    return {"ecran sablier", "fenetre desactivee", "CreerClient", "Connect ADM/"};
}

// With programme "P" and base "A", the launch line is "Execute A [P] [LANCEMAJCD P / VIDE
// /bases/A]", where "/" is the first character of the folder that QUI answered.
std::vector<std::string> CycleNormal(const std::string& base, const std::string& programme,
                                     const std::string& connexion) {
    return {
        "OpenDatabase TARMELDON " + base,
        "Execute " + base + " [P] [QUI] -> '/bases/" + base + "'",
        "Execute " + base + " [P] [LANCEMAJCD " + programme + " / VIDE /bases/" + base + "]",
        "OpenFile " + base + " INSTALLMAJ",
        "Read " + base + " 733",
        "Close",
        "CreerClient",
        "Connect " + connexion,
    };
}

// a is taken by value, so the caller's list is left as it was.
std::vector<std::string> Suite(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace maj::test
