#include "platform/win32/com/listeur_fso.h"

#include <cwchar>

#include "platform/win32/com/dispatch.h"
#include "platform/win32/texte_large.h"

namespace maj::win32 {

namespace {

// The object builds each file's path in a buffer of MAX_PATH characters of
// its own: under Wine a longer path overruns it and the process dies, its
// stack written over with the name. A folder holding a file whose path
// would not fit (or one with no room left for any name) is refused before
// the object sees it; such a file could not be opened without the long-path
// form anyway. Sub-folders are not listed, so their names do not count.
Erreur CheminsALaMesure(const std::string& dossier) {
    auto large = Large(dossier);
    const DWORD taille = ::GetFullPathNameW(large.c_str(), 0, nullptr, nullptr);
    if (taille == 0) return Succes;  // the object tells what is wrong with the path
    std::wstring complet(taille, L'\0');
    complet.resize(::GetFullPathNameW(large.c_str(), taille, complet.data(), nullptr));
    if (!complet.empty() && complet.back() != L'\\' && complet.back() != L'/') complet += L'\\';
    constexpr std::size_t Limite = MAX_PATH - 1;
    if (complet.size() >= Limite) return ERR_NOM_FICHIER_INVALIDE;

    WIN32_FIND_DATAW entree;
    const HANDLE recherche = ::FindFirstFileExW((complet + L"*").c_str(), FindExInfoBasic, &entree,
                                                FindExSearchNameMatch, nullptr, 0);
    if (recherche == INVALID_HANDLE_VALUE) return Succes;  // the object tells why it cannot list it
    Erreur erreur = Succes;
    do {
        if (!(entree.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            complet.size() + std::wcslen(entree.cFileName) > Limite)
            erreur = ERR_NOM_FICHIER_INVALIDE;
    } while (!erreur.echec() && ::FindNextFileW(recherche, &entree));
    ::FindClose(recherche);
    return erreur;
}

class ListeurFso : public ListeurDossiers {
public:
    explicit ListeurFso(ObjetDispatch fso) : fso_(std::move(fso)) {}

    Resultat<std::vector<std::string>> FichiersDuDossier(const std::string& dossier) override {
        // The object would stop at a NUL and list another folder.
        if (dossier.find('\0') != std::string::npos) return ERR_ARGUMENT_INVALIDE;
        if (const Erreur longueur = CheminsALaMesure(dossier); longueur.echec()) return longueur;
        Argument chemin[] = {Argument::Valeur(dossier)};
        auto dossierObjet = Objet(fso_.Appeler("GetFolder", Acces::Methode, chemin));
        if (!dossierObjet.ok()) return dossierObjet.erreur();
        auto fichiers = Objet(dossierObjet->Appeler("Files", Acces::Lecture));
        if (!fichiers.ok()) return fichiers.erreur();
        auto enumeration = fichiers->Appeler(DISPID_NEWENUM, Acces::Methode);
        if (!enumeration.ok()) return enumeration.erreur();
        auto enumerateur = Enumerateur(*enumeration);
        if (!enumerateur.ok()) return enumerateur.erreur();

        std::vector<std::string> chemins;
        for (;;) {
            Variant element;
            ULONG recus = 0;
            const HRESULT hr = (*enumerateur)->Next(1, element.get(), &recus);
            if (FAILED(hr)) return DepuisHresult(hr);
            if (hr == S_FALSE || recus == 0) break;
            auto fichier = Objet(element);
            if (!fichier.ok()) return fichier.erreur();
            auto texte = fichier->Appeler("Path", Acces::Lecture);
            if (!texte.ok()) return texte.erreur();
            auto cheminFichier = texte->EnTexte();
            if (!cheminFichier.ok()) return cheminFichier.erreur();
            chemins.push_back(std::move(*cheminFichier));
        }
        return chemins;
    }

private:
    // A value that must hold an object.
    static Resultat<ObjetDispatch> Objet(const Variant& valeur) {
        auto objet = valeur.EnObjet();
        if (!objet.ok()) return objet.erreur();
        if (!*objet) return ERR_OBJET_ABSENT;
        return ObjetDispatch(std::move(*objet));
    }
    static Resultat<ObjetDispatch> Objet(const Resultat<Variant>& resultat) {
        if (!resultat.ok()) return resultat.erreur();
        return Objet(*resultat);
    }

    static Resultat<Ref<IEnumVARIANT>> Enumerateur(const Variant& valeur) {
        IUnknown* inconnu = nullptr;
        if (valeur.type() == VT_UNKNOWN) inconnu = valeur.get()->punkVal;
        else if (valeur.type() == VT_DISPATCH) inconnu = valeur.get()->pdispVal;
        else return DepuisHresult(DISP_E_TYPEMISMATCH);
        if (!inconnu) return ERR_OBJET_ABSENT;
        Ref<IEnumVARIANT> enumerateur;
        const HRESULT hr =
            inconnu->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(enumerateur.Emplacement()));
        if (FAILED(hr)) return DepuisHresult(hr);
        return enumerateur;
    }

    ObjetDispatch fso_;
};

}  // namespace

Resultat<std::unique_ptr<ListeurDossiers>> CreerListeurFso() {
    auto fso = CreerObjet("Scripting.FileSystemObject", IID_IDispatch);
    if (!fso.ok()) return fso.erreur();
    return std::unique_ptr<ListeurDossiers>(std::make_unique<ListeurFso>(std::move(*fso)));
}

}  // namespace maj::win32
