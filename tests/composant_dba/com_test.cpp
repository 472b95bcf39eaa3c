// The stand-in as a registered COM server, under Wine: registered by the
// system's 32-bit regsvr32, created from its identifiers and called by name
// through IDispatch as any automation client calls it.

#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>

#include <filesystem>
#include <string>
#include <vector>

#include "composant_dba/com/identifiants.h"
#include "composant_dba/erreurs.h"
#include "composant_dba/tableau.h"
#include "platform/win32/texte_large.h"
#include "composant_dba/disposition.h"
#include "support/partage_temporaire.h"

namespace maj::test {
namespace {

using namespace composant_dba;
using namespace composant_dba::com;
using maj::win32::Etroit;
using maj::win32::Large;

// regsvr32 of the system folder (the 32-bit one for this 32-bit program) on
// the server built beside this test.
DWORD Regsvr32(const std::wstring& options) {
    // GetSystemDirectoryW returns the number of characters it wrote, so the folder is built from
    // exactly that many characters and not from the whole buffer.
    wchar_t systeme[MAX_PATH];
    const UINT n = ::GetSystemDirectoryW(systeme, MAX_PATH);
    // Wine exposes the host's root directory as drive Z: by default, so the server's host path
    // becomes a Windows path once "Z:" is put in front and its slashes are turned into
    // backslashes.
    std::wstring dll = Large(std::string("Z:") + SERVEUR_DBA);
    for (auto& c : dll)
        if (c == L'/') c = L'\\';
    // Both the program and the DLL are quoted so that spaces in either path survive; the options,
    // such as "/s" or "/u /s", go between them.
    std::wstring ligne = L"\"" + std::wstring(systeme, n) + L"\\regsvr32.exe\" " + options + L" \"" + dll + L"\"";
    STARTUPINFOW demarrage{};
    demarrage.cb = sizeof demarrage;
    PROCESS_INFORMATION processus{};
    // CreateProcessW may write into its command line, so it gets the string's own writable buffer;
    // if the process cannot start, the nonzero system error is returned, and the callers' checks
    // against 0 then fail.
    if (!::CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &demarrage, &processus))
        return ::GetLastError();
    ::WaitForSingleObject(processus.hProcess, 60000);
    // The wait gives up after 60 seconds; a process still running then has a nonzero exit code,
    // and the preset 1 stands if GetExitCodeProcess fails, so neither case passes as success.
    DWORD code = 1;
    ::GetExitCodeProcess(processus.hProcess, &code);
    ::CloseHandle(processus.hThread);
    ::CloseHandle(processus.hProcess);
    return code;
}

// Reads a REG_SZ value under HKEY_CLASSES_ROOT, where a null name means the key's default value;
// the size passed is in bytes, 2048 for 1024 wide characters; any failure returns the marker
// "(absente)", which the tests compare against.
std::wstring ValeurRegistre(const std::wstring& cle, const wchar_t* nom) {
    wchar_t valeur[1024] = {};
    DWORD taille = sizeof valeur;
    if (::RegGetValueW(HKEY_CLASSES_ROOT, cle.c_str(), nom, RRF_RT_REG_SZ, nullptr, valeur, &taille) != ERROR_SUCCESS)
        return L"(absente)";
    return valeur;
}

// One argument, by value or by reference, owned by the test.
struct Arg {
    VARIANT v;
    // Holds the text's BSTR; a by-reference argument points the variant at this field, so the
    // server may replace it.
    BSTR texte = nullptr;
    LONG entier = 0;

    // Points the variant at this copy's own storage.
    VARIANT Placer() {
        // Copying an Arg into a vector keeps pointers into the old copy, so just before the call
        // each by-reference text or integer is pointed back at this copy's field; a
        // VT_BYREF|VT_VARIANT argument is left as it is, pointing at the caller's VARIANT.
        if (v.vt == (VT_BYREF | VT_BSTR)) v.pbstrVal = &texte;
        if (v.vt == (VT_BYREF | VT_I4)) v.plVal = &entier;
        return v;
    }

    // By value the variant carries the same BSTR as texte; by reference it carries texte's
    // address, which Placer refreshes at call time.
    static Arg Texte(const std::string& t, bool parReference = false) {
        Arg a;
        ::VariantInit(&a.v);
        a.texte = ::SysAllocString(Large(t).c_str());
        if (parReference) {
            a.v.vt = VT_BYREF | VT_BSTR;
            a.v.pbstrVal = &a.texte;
        } else {
            a.v.vt = VT_BSTR;
            a.v.bstrVal = a.texte;
        }
        return a;
    }
    // By value the number is copied into lVal; by reference the variant points at entier, which
    // the server may change.
    static Arg Entier(LONG n, bool parReference = false) {
        Arg a;
        ::VariantInit(&a.v);
        a.entier = n;
        if (parReference) {
            a.v.vt = VT_BYREF | VT_I4;
            a.v.plVal = &a.entier;
        } else {
            a.v.vt = VT_I4;
            a.v.lVal = n;
        }
        return a;
    }
};

// hr starts as E_FAIL, so a reply that Invoquer never filled reads as a failure.
struct Reponse {
    HRESULT hr = E_FAIL;
    VARIANT valeur;
    EXCEPINFO exception{};

    Reponse() { ::VariantInit(&valeur); }
    // Frees the returned variant and the three strings a server may place in EXCEPINFO;
    // SysFreeString does nothing on a null string, so unset fields are harmless.
    ~Reponse() {
        ::VariantClear(&valeur);
        ::SysFreeString(exception.bstrSource);
        ::SysFreeString(exception.bstrDescription);
        ::SysFreeString(exception.bstrHelpFile);
    }
    // The component's number, as a client reads it.
    std::uint32_t Numero() const {
        // When Invoke returns DISP_E_EXCEPTION, the component's own code is in EXCEPINFO.scode, so
        // a refused login reads as DBA_E_LOGIN_DENIED's number; any other hr is its own number.
        return static_cast<std::uint32_t>(hr == DISP_E_EXCEPTION ? exception.scode : hr);
    }
    std::string Texte() const { return valeur.vt == VT_BSTR ? Etroit(valeur.bstrVal) : "(pas un texte)"; }
    // The pointer is borrowed from valeur and gains no reference, so it dies with the Reponse
    // unless Garder queries it.
    IDispatch* Objet() const { return valeur.vt == VT_DISPATCH ? valeur.pdispVal : nullptr; }
};

// Calls a member by name; `arguments` in the caller's order. The last
// argument of a property put is the value assigned.
void Invoquer(IDispatch* objet, const std::wstring& nom, WORD drapeaux, std::vector<Arg>& arguments, Reponse& r,
              DISPID membre = DISPID_UNKNOWN) {
    // A caller that passes a DISPID, such as DISPID_VALUE for the default member, skips the name
    // lookup; a failed lookup, for example DISP_E_UNKNOWNNAME, is left in r.hr and Invoke is never
    // called.
    if (membre == DISPID_UNKNOWN) {
        LPOLESTR noms[] = {const_cast<LPOLESTR>(nom.c_str())};
        r.hr = objet->GetIDsOfNames(IID_NULL, noms, 1, LOCALE_USER_DEFAULT, &membre);
        if (FAILED(r.hr)) return;
    }
    std::vector<VARIANT> valeurs;
    // IDispatch takes arguments from last to first: a put of {1, "P"} becomes {"P", 1}, so the
    // assigned value sits in slot 0. The Arg objects must stay alive until Invoke returns, because
    // their variants point into them.
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) valeurs.push_back(it->Placer());
    // Kept in a local that lives until Invoke returns, since the parameters only hold its address.
    DISPID nomme = DISPID_PROPERTYPUT;
    DISPPARAMS parametres{valeurs.data(), nullptr, static_cast<UINT>(valeurs.size()), 0};
    // A property put must name its value argument DISPID_PROPERTYPUT, and that named argument is
    // slot 0, the last one the caller gave.
    if (drapeaux == DISPATCH_PROPERTYPUT) {
        parametres.rgdispidNamedArgs = &nomme;
        parametres.cNamedArgs = 1;
    }
    UINT fautif = 0;
    // A property put gets no result variant. fautif receives the index of a rejected argument, and
    // no test reads it.
    r.hr = objet->Invoke(membre, IID_NULL, LOCALE_USER_DEFAULT, drapeaux, &parametres,
                         drapeaux == DISPATCH_PROPERTYPUT ? nullptr : &r.valeur, &r.exception, &fautif);
}

// A method call or a property get, as automation clients send when the caller's syntax could mean
// either.
constexpr WORD METHODE = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

class ServeurCom : public ::testing::Test {
protected:
    // Registration runs once for the whole suite, silently; an exit code other than 0 stops the
    // suite.
    static void SetUpTestSuite() { ASSERT_EQ(Regsvr32(L"/s"), 0u); }

    // Each test gets a new temporary store: ADM, with an empty password, has the right to BASE1;
    // DUPONT exists but has no right to it. The apartment-threaded COM setup matches the
    // ThreadingModel the server registers.
    ServeurCom() : magasin(dossier.Natif("magasin")) {
        EXPECT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        Disposer(magasin, [&](Contenu& c) {
            c.DefinirUtilisateur(UtilisateurDeTest("ADM", ""));
            c.DefinirUtilisateur(UtilisateurDeTest("DUPONT", "Sésame"));
            c.DefinirBase({"BASE1", dossier.Natif("base 1")});
            c.AjouterDroit({"ADM", "BASE1"});
        });
        // The server of a build for tests serves the store this variable names.
        ::SetEnvironmentVariableW(L"MAJ_MAGASIN_DBA", Large(magasin.Dossier()).c_str());
    }
    // Every kept interface is released while COM is still initialized on this thread, before
    // CoUninitialize.
    ~ServeurCom() override {
        for (IDispatch* o : objets) o->Release();
        ::CoUninitialize();
    }

    // Only an in-process server is asked for. Each interface obtained is kept for the destructor
    // to release; a failure gives null and a failed expectation.
    IDispatch* Creer(const GUID& classe, const IID& demandee) {
        IDispatch* objet = nullptr;
        const HRESULT hr = ::CoCreateInstance(classe, nullptr, CLSCTX_INPROC_SERVER, demandee,
                                              reinterpret_cast<void**>(&objet));
        EXPECT_EQ(hr, S_OK);
        if (objet) objets.push_back(objet);
        return objet;
    }

    // Goes through the ProgID, so the registry's ProgID-to-CLSID mapping is checked on every
    // creation.
    IDispatch* CreerClient() {
        CLSID classe{};
        EXPECT_EQ(::CLSIDFromProgID(L"DBA.CClient", &classe), S_OK);
        EXPECT_TRUE(IsEqualCLSID(classe, CLSID_CLIENT));
        return Creer(classe, IID_CCLIENT);
    }

    // Keeps the object a call returned, asked for its interface.
    IDispatch* Garder(const Reponse& r, const IID& demandee) {
        // The returned object is asked again for the wanted interface, which gives the test its
        // own reference and checks that the object supports that interface.
        IDispatch* rendu = r.Objet();
        if (!rendu) return nullptr;
        IDispatch* objet = nullptr;
        EXPECT_EQ(rendu->QueryInterface(demandee, reinterpret_cast<void**>(&objet)), S_OK);
        if (objet) objets.push_back(objet);
        return objet;
    }

    // Connects with three by-reference texts: the user, the password and an empty third one. It
    // then opens the base under the application name "TARMELDON" and returns the CDatabase
    // interface, or null.
    IDispatch* OuvrirBase1(const std::string& utilisateur = "ADM", const std::string& motPasse = "") {
        IDispatch* client = CreerClient();
        std::vector<Arg> identite = {Arg::Texte(utilisateur, true), Arg::Texte(motPasse, true), Arg::Texte("", true)};
        Reponse connexion;
        Invoquer(client, L"Connect", METHODE, identite, connexion);
        EXPECT_EQ(connexion.hr, S_OK);
        std::vector<Arg> base = {Arg::Texte("TARMELDON", true), Arg::Texte("BASE1", true)};
        Reponse ouverture;
        Invoquer(client, L"OpenDatabase", METHODE, base, ouverture);
        EXPECT_EQ(ouverture.hr, S_OK);
        return Garder(ouverture, IID_CDATABASE);
    }

    // Declared before magasin so that it is built first, because magasin's initializer takes a
    // path from it.
    DossierTemporaire dossier;
    Magasin magasin;
    std::vector<IDispatch*> objets;
};

// Both ProgIDs must map to the identifiers' texts, and each class's InprocServer32 key must name
// the DLL and the Apartment model.
TEST_F(ServeurCom, RegistersBothClassesInProcessAndApartmentThreaded) {
    EXPECT_EQ(ValeurRegistre(L"DBA.CClient\\CLSID", nullptr), TEXTE_CLSID_CLIENT);
    EXPECT_EQ(ValeurRegistre(L"DBA.CDynArray\\CLSID", nullptr), TEXTE_CLSID_TABLEAU);
    for (const wchar_t* clsid : {TEXTE_CLSID_CLIENT, TEXTE_CLSID_TABLEAU}) {
        const std::wstring cle = std::wstring(L"CLSID\\") + clsid + L"\\InprocServer32";
        EXPECT_EQ(ValeurRegistre(cle, L"ThreadingModel"), L"Apartment");
        EXPECT_NE(ValeurRegistre(cle, nullptr).find(L"composant_dba.dll"), std::wstring::npos);
    }
}

TEST_F(ServeurCom, AWholeExchangeThroughDispatch) {
    // The program folder and the base folder get identical manifests, so the base holds a whole
    // copy of the one-file package and the update can write its marker.
    dossier.Ecrire("programme/INSTALLMAJ/MANIFESTE.TXT", "numero=733\r\n");
    dossier.Ecrire("base 1/INSTALLMAJ/MANIFESTE.TXT", "numero=733\r\n");
    IDispatch* base = OuvrirBase1();
    ASSERT_NE(base, nullptr);

    // The request, a CDynArray created from its class identifier, in its text form.
    IDispatch* requete = Creer(CLSID_TABLEAU, IID_CDYNARRAY);
    // Creating the array straight from its class identifier skips the ProgID, unlike CreerClient.
    ASSERT_NE(requete, nullptr);
    std::vector<Arg> champ1 = {Arg::Entier(1), Arg::Texte("P")};
    std::vector<Arg> champ2 = {Arg::Entier(2), Arg::Texte("QUI")};
    Reponse r1, r2, texte;
    // A put on the default member with an index and a text sets one field: field 1 becomes "P" and
    // field 2 becomes "QUI".
    Invoquer(requete, L"", DISPATCH_PROPERTYPUT, champ1, r1, DISPID_VALUE);
    Invoquer(requete, L"", DISPATCH_PROPERTYPUT, champ2, r2, DISPID_VALUE);
    ASSERT_EQ(r1.hr, S_OK);
    ASSERT_EQ(r2.hr, S_OK);
    std::vector<Arg> aucun;
    // A get on the default member with no index returns the whole array as text, its fields joined
    // by the 0x1E separator.
    Invoquer(requete, L"", METHODE, aucun, texte, DISPID_VALUE);
    ASSERT_EQ(texte.Texte(), "P\x1EQUI");

    // Execute(request, option, status by reference).
    std::vector<Arg> qui = {Arg::Texte(texte.Texte()), Arg::Texte(""), Arg::Entier(0, true)};
    Reponse reponseQui;
    // QUI takes its status as a VT_I4 by reference and answers with a new CDynArray, whose field 1
    // holds the base's folder.
    Invoquer(base, L"Execute", METHODE, qui, reponseQui);
    ASSERT_EQ(reponseQui.hr, S_OK);
    IDispatch* dossierBase = Garder(reponseQui, IID_CDYNARRAY);
    ASSERT_NE(dossierBase, nullptr);
    std::vector<Arg> un = {Arg::Entier(1)};
    Reponse champ, compte;
    // The default member with one index reads that field; DCount comes back as a 16-bit VT_I2
    // count.
    Invoquer(dossierBase, L"", METHODE, un, champ, DISPID_VALUE);
    Invoquer(dossierBase, L"DCount", DISPATCH_PROPERTYGET, aucun, compte);
    EXPECT_EQ(champ.Texte(), dossier.Natif("base 1"));
    EXPECT_EQ(compte.valeur.vt, VT_I2);
    EXPECT_EQ(compte.valeur.iVal, 1);

    // The marker is missing until the update ran.
    std::vector<Arg> journal = {Arg::Texte("INSTALLMAJ")};
    Reponse ouverture;
    // OpenFile returns a CFile. Reading key 733 before the update fails through EXCEPINFO with the
    // component's record-missing number.
    Invoquer(base, L"OpenFile", METHODE, journal, ouverture);
    IDispatch* fichier = Garder(ouverture, IID_CFILE);
    ASSERT_NE(fichier, nullptr);
    std::vector<Arg> cle = {Arg::Texte("733")};
    Reponse avant;
    Invoquer(fichier, L"Read", METHODE, cle, avant);
    EXPECT_EQ(avant.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(avant.Numero(), DBA_E_RECORD_MISSING.numero);

    const std::string dossierB = dossier.Natif("base 1");
    // The request's words are the program folder, the first character of the base folder, VIDE,
    // and the base folder itself.
    const std::string lancement =
        "P\x1E" "LANCEMAJCD " + dossier.Natif("programme") + " " + dossierB.substr(0, 1) + " VIDE " + dossierB;
    // The status may also come as a VARIANT by reference.
    VARIANT statut;
    ::VariantInit(&statut);
    statut.vt = VT_I4;
    statut.lVal = 7;
    // Placer leaves a VT_BYREF|VT_VARIANT argument alone, so pvarVal still points at statut during
    // the call.
    Arg statutVariant;
    ::VariantInit(&statutVariant.v);
    statutVariant.v.vt = VT_BYREF | VT_VARIANT;
    statutVariant.v.pvarVal = &statut;
    std::vector<Arg> maj = {Arg::Texte(lancement), Arg::Texte(""), statutVariant};
    Reponse reponseMaj;
    Invoquer(base, L"Execute", METHODE, maj, reponseMaj);
    // On failure the component's number is shown in hex.
    ASSERT_EQ(reponseMaj.hr, S_OK) << std::hex << reponseMaj.Numero();
    EXPECT_EQ(statut.vt, VT_I4);
    EXPECT_EQ(statut.lVal, 7);  // the status carries nothing: left as it was
    Reponse apres;
    // The same CFile and key now read successfully, because the whole copy let the update write
    // the 733 record.
    Invoquer(fichier, L"Read", METHODE, cle, apres);
    EXPECT_EQ(apres.hr, S_OK);
}

struct CasErreur {
    std::string utilisateur, motPasse, base;
    Erreur attendue;
    std::string description;
};

// In the component's own words, the same as its description on every system.
TEST_F(ServeurCom, TheComponentsNumbersComeBackInExcepinfoWithItsOwnWords) {
    // The first case fails at Connect; DUPONT connects but has no right to BASE1; an unknown base
    // fails at OpenDatabase.
    const CasErreur cas[] = {
        {"ADM", "faux", "BASE1", DBA_E_LOGIN_DENIED, "DBA_E_LOGIN_DENIED : utilisateur inconnu ou mot de passe faux"},
        {"DUPONT", "Sésame", "BASE1", DBA_E_OPEN_DENIED,
         "DBA_E_OPEN_DENIED : l'utilisateur n'a pas le droit d'ouvrir la base"},
        {"ADM", "", "BASE9", DBA_E_BASE_INCONNUE, "DBA_E_BASE_INCONNUE : aucune base de ce nom"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.utilisateur + " " + c.base);
        IDispatch* client = CreerClient();
        // Connect gets only two arguments here, so a Connect with no third argument must still
        // succeed for the DUPONT and BASE9 cases to reach OpenDatabase.
        std::vector<Arg> identite = {Arg::Texte(c.utilisateur, true), Arg::Texte(c.motPasse, true)};
        Reponse connexion, ouverture;
        Invoquer(client, L"Connect", METHODE, identite, connexion);
        std::vector<Arg> base = {Arg::Texte("TARMELDON", true), Arg::Texte(c.base, true)};
        Invoquer(client, L"OpenDatabase", METHODE, base, ouverture);
        // Takes the first call that failed: Connect if it was refused, otherwise OpenDatabase.
        const Reponse& echec = connexion.hr != S_OK ? connexion : ouverture;
        EXPECT_EQ(echec.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(echec.Numero(), c.attendue.numero);
        // A null description BSTR is read as empty text, so that the comparison fails instead of
        // reading a null pointer.
        EXPECT_EQ(Etroit(echec.exception.bstrDescription ? echec.exception.bstrDescription : L""), c.description);
        EXPECT_EQ(Etroit(echec.exception.bstrSource ? echec.exception.bstrSource : L""), "DBA.CClient");
    }
}

// The password comes through a VARIANT by reference that holds a BSTR. The lookup "cOnNeCt" must
// resolve to Connect, which answers VT_BOOL true.
TEST_F(ServeurCom, NamesAreFoundWhateverTheirCaseAndArgumentsComeEitherWay) {
    IDispatch* client = CreerClient();
    // By value, and through a VARIANT by reference.
    VARIANT interieur;
    ::VariantInit(&interieur);
    interieur.vt = VT_BSTR;
    interieur.bstrVal = ::SysAllocString(L"");
    Arg motPasse;
    ::VariantInit(&motPasse.v);
    motPasse.v.vt = VT_BYREF | VT_VARIANT;
    motPasse.v.pvarVal = &interieur;
    std::vector<Arg> identite = {Arg::Texte("ADM"), motPasse, Arg::Texte("")};
    Reponse connexion;
    Invoquer(client, L"cOnNeCt", METHODE, identite, connexion);
    EXPECT_EQ(connexion.hr, S_OK);
    EXPECT_EQ(connexion.valeur.vt, VT_BOOL);
    EXPECT_EQ(connexion.valeur.boolVal, VARIANT_TRUE);
    ::VariantClear(&interieur);

    std::vector<Arg> aucun;
    Reponse inconnu, fermeture, ferme;
    Invoquer(client, L"Disconnect", METHODE, aucun, inconnu);
    // An unknown name fails in GetIDsOfNames, before Invoke.
    EXPECT_EQ(inconnu.hr, DISP_E_UNKNOWNNAME);
    Invoquer(client, L"CLOSE", METHODE, aucun, fermeture);
    EXPECT_EQ(fermeture.hr, S_OK);
    std::vector<Arg> base = {Arg::Texte("TARMELDON"), Arg::Texte("BASE1")};
    Invoquer(client, L"OpenDatabase", METHODE, base, ferme);
    // After Close, the client refuses OpenDatabase as not connected.
    EXPECT_EQ(ferme.Numero(), DBA_E_NON_CONNECTE.numero);

    std::vector<Arg> unSeul = {Arg::Texte("TARMELDON")};
    Reponse mauvaisNombre;
    Invoquer(client, L"OpenDatabase", METHODE, unSeul, mauvaisNombre);
    // The client is closed here, yet one argument where two are needed gives DISP_E_BADPARAMCOUNT,
    // so the argument count is checked before the connection state.
    EXPECT_EQ(mauvaisNombre.hr, DISP_E_BADPARAMCOUNT);
}

TEST_F(ServeurCom, CDynArrayAnswersForItsInterfaceOnlyAndRefusesBadFields) {
    IDispatch* tableau = Creer(CLSID_TABLEAU, IID_CDYNARRAY);
    ASSERT_NE(tableau, nullptr);
    // The array answers for IUnknown, IDispatch and its own interface, and refuses the client's
    // interface.
    for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &IID_CDYNARRAY}) {
        IUnknown* autre = nullptr;
        EXPECT_EQ(tableau->QueryInterface(*iid, reinterpret_cast<void**>(&autre)), S_OK);
        if (autre) autre->Release();
    }
    IUnknown* client = nullptr;
    EXPECT_EQ(tableau->QueryInterface(IID_CCLIENT, reinterpret_cast<void**>(&client)), E_NOINTERFACE);
    // infos starts at 9, so the 0 that follows must come from the server: the array gives no type
    // information.
    UINT infos = 9;
    EXPECT_EQ(tableau->GetTypeInfoCount(&infos), S_OK);
    EXPECT_EQ(infos, 0u);

    std::vector<Arg> entier = {Arg::Texte("a\x1E" "b\x1E" "c")};
    Reponse ecriture, compte, marque, indice;
    // A put with only the value and no index replaces the whole array, splitting at 0x1E: "a", "b"
    // and "c" make three fields, and "dcount" in lower case still resolves.
    Invoquer(tableau, L"", DISPATCH_PROPERTYPUT, entier, ecriture, DISPID_VALUE);
    EXPECT_EQ(ecriture.hr, S_OK);
    std::vector<Arg> aucun;
    Invoquer(tableau, L"dcount", DISPATCH_PROPERTYGET, aucun, compte);
    EXPECT_EQ(compte.valeur.iVal, 3);

    // A field holding the separator is refused, and so is index 0, because fields are numbered
    // from 1.
    std::vector<Arg> avecMarque = {Arg::Entier(2), Arg::Texte("x\x1Ey")};
    Invoquer(tableau, L"", DISPATCH_PROPERTYPUT, avecMarque, marque, DISPID_VALUE);
    EXPECT_EQ(marque.Numero(), DBA_E_CHAMP_INVALIDE.numero);
    std::vector<Arg> zero = {Arg::Entier(0)};
    Invoquer(tableau, L"", METHODE, zero, indice, DISPID_VALUE);
    EXPECT_EQ(indice.Numero(), DBA_E_INDICE_INVALIDE.numero);
}

TEST_F(ServeurCom, UnregisteredItCannotBeCreatedAnyMore) {
    // The suite registers only once, so this test registers the server again at its end for the
    // tests that run after it.
    ASSERT_EQ(Regsvr32(L"/u /s"), 0u);
    CLSID classe{};
    // Once unregistered, the ProgID lookup, creation from the CLSID and the InprocServer32 key all
    // fail.
    EXPECT_EQ(::CLSIDFromProgID(L"DBA.CClient", &classe), CO_E_CLASSSTRING);
    IDispatch* objet = nullptr;
    EXPECT_EQ(::CoCreateInstance(CLSID_TABLEAU, nullptr, CLSCTX_INPROC_SERVER, IID_CDYNARRAY,
                                 reinterpret_cast<void**>(&objet)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(ValeurRegistre(std::wstring(L"CLSID\\") + TEXTE_CLSID_CLIENT + L"\\InprocServer32", nullptr),
              L"(absente)");
    ASSERT_EQ(Regsvr32(L"/s"), 0u);
    EXPECT_NE(CreerClient(), nullptr);
}

}  // namespace
}  // namespace maj::test
