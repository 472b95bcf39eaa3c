/*
 * Makes the bench's fake component act on real files. The package goes under programme/INSTALLMAJ,
 * and each base folder gets an older MAJ.SQL. Three callbacks then answer QUI with the base's
 * folder, mark a base when its LANCEMAJCD request finds the package copied byte for byte, and
 * report that mark when it is read. Synthese builds the journal summary expected for a given order
 * of bases.
 */
#include "fiabilite/banc_paquet.h"

#include "run/messages.h"

namespace maj::test {

BancPaquet::BancPaquet() { Preparer(); }

BancPaquet::BancPaquet(const std::filesystem::path& parent) : BancTraitement(parent) { Preparer(); }

void BancPaquet::Preparer() {
    dossier.Ecrire("programme/INSTALLMAJ/MANIFESTE.TXT", "numero=733\r\n");
    dossier.Ecrire("programme/INSTALLMAJ/MAJ.SQL", NouvelleMaj);
    // Each base starts with a MAJ.SQL that differs from the package's, so a run that skips the
    // copy fails the comparison in the execution callback.
    for (const auto& base : Noms()) dossier.Ecrire(Relatif(base, "MAJ.SQL"), AncienneMaj);
    composant.qui = [this](const std::string& base, int) {
        // An empty base name gets an empty folder.
        return base.empty() ? std::string() : dossier.Natif("clients/" + base);
    };
    composant.execution = [this](const std::string& base, const std::vector<std::string>& champs) {
        // Any request that is not exactly two fields with the second starting with "LANCEMAJCD "
        // succeeds with no effect; rfind at position 0 tests the prefix.
        if (champs.size() != 2 || champs[1].rfind("LANCEMAJCD ", 0) != 0) return Succes;
        for (const char* nom : {"MANIFESTE.TXT", "MAJ.SQL"})
            if (dossier.Lire(Relatif(base, nom)) != dossier.Lire(std::string("programme/INSTALLMAJ/") + nom))
                return Erreur{0x80040106};
        // marquees_ is a set, so a base marked twice is recorded once.
        marquees_.insert(base);
        return Succes;
    };
    composant.lectureMarqueur = [this](const std::string& base) {
        return marquees_.count(base) ? Succes : dba::DBA_E_RECORD_MISSING;
    };
    operateur.noterEvenements = false;
}

const std::vector<std::string>& BancPaquet::Noms() {
    static const std::vector<std::string> noms{"A", "B", "C"};
    return noms;
}

std::string BancPaquet::Synthese(const std::vector<std::string>& traitees, const std::set<std::string>& nonMaj) {
    // Updated lines stand at their base's position, up to the last updated one.
    std::string maj, lignesNonMaj, enAttente;
    for (const auto& base : traitees) {
        if (nonMaj.count(base)) {
            enAttente += "\r\n";
            lignesNonMaj += messages::LigneNonMaj(base) + "\r\n";
        } else {
            maj += enAttente + messages::LigneMaj(base) + "\r\n";
            enAttente.clear();
        }
    }
    if (nonMaj.empty())
        return "information [Message TARMELDON] " + std::string(messages::SUCCES) + "\r\n\r\n" + maj;
    return "critique [Message TARMELDON] " + std::string(messages::ERREURS) + "\r\n\r\n" + maj + "\r\n" +
           lignesNonMaj + "\r\n" + std::string(messages::CONTACTER);
}

}  // namespace maj::test
