#pragma once
// Files and folders for the Windows tests, through the wide Win32 functions
// only: paths are UTF-8 texts of this program turned into UTF-16, whatever
// the code page (the C++ library's own folder functions fail on names
// outside ASCII under a non-UTF-8 code page).

#include <optional>
#include <string>
#include <vector>

namespace maj::test::disque {

// Creates the folder and every missing parent.
void CreerDossiers(const std::string& dossier);
// Creates or replaces the file, and its missing parents.
void Ecrire(const std::string& chemin, const std::string& octets);
std::optional<std::string> Lire(const std::string& chemin);
bool Existe(const std::string& chemin);
bool EstDossier(const std::string& chemin);
// Names of the files and folders lying directly in the folder, sorted.
std::vector<std::string> Contenu(const std::string& dossier);
// Removes the file, or the folder and all it holds; nothing when missing.
void Supprimer(const std::string& chemin);
// A path of the host system ("/tmp/x") as Wine shows it to Windows programs.
std::string DepuisHote(const std::string& chemin);
// The host folder of the Wine prefix this program runs in ($WINEPREFIX).
std::string PrefixeWine();
// A new empty folder under the system's temporary folder.
std::string DossierTemporaire(const std::string& prefixe);

}  // namespace maj::test::disque
