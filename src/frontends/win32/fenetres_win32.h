#pragma once
// The front end of an operator at a Windows desktop: native windows. Frm_MAJ
// is shown for the whole run; the login dialog, the folder prompt and the
// messages are modal and owned by it. Where the system refuses a window or a
// box, nobody can be asked: that one exchange goes the unattended way (the
// error stream, Cancel), never taken for an answer.

#include <optional>
#include <ostream>

#include "dba/composant.h"
#include "frontends/sans_operateur/sans_operateur.h"
#include "frontends/win32/fenetre_maj.h"
#include "platform/systeme.h"
#include "run/journal.h"
#include "run/traitement_maj.h"
#include "ui/fenetres.h"

namespace maj::win32 {

class FenetresWin32 : public Fenetres {
public:
    FenetresWin32(FenetreMAJ& fenetre, std::ostream& secours) : fenetre_(fenetre), secours_(secours) {}
    ~FenetresWin32() override;
    FenetresWin32(const FenetresWin32&) = delete;
    FenetresWin32& operator=(const FenetresWin32&) = delete;

    void PointeurEcran(Pointeur pointeur) override;
    void PointeurFenetre(Pointeur pointeur) override;
    void ActiverFenetre(bool active) override;
    void TraiterEvenements() override;
    void Message(GenreMessage genre, const std::string& texte, const std::string& titre) override;
    std::string InputBox(const std::string& invite, const std::string& titre) override;
    void AfficherModal(Frm_Connexion& dialogue) override;
    void FermerFenetre() override;
    void Progression(const Avancement& avancement) override;

    bool SablierEcran() const { return sablierEcran_; }

private:
    FenetreMAJ& fenetre_;
    SansOperateur secours_;
    bool sablierEcran_ = false;
};

// Shows Frm_MAJ, runs the update from its load and returns the exit status;
// nothing when the system gives no window, before anything was done.
// `secours` receives what nobody could be shown.
std::optional<int> ExecuterFrmMAJ(Systeme& systeme, dba::Activation& activation, Variable& variable,
                                  std::ostream& secours, Journal& journal = Journal::Muet());

}  // namespace maj::win32
