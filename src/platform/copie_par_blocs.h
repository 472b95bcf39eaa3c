#pragma once
// An update file copy made inside the program, awaited as a started command
// is: each wait copies blocks for at most its delay, so that the runner
// serves the windows between them. Once ended it always tells its outcome.
// Each platform copies the blocks (posix/copie_posix.cpp,
// win32/copie_win32.cpp).

#include <chrono>
#include <optional>

#include "platform/systeme.h"

namespace maj {

class CopieParBlocs : public CopieLancee {
public:
    Resultat<bool> EstTermine() override { return issue_.has_value(); }
    std::optional<Erreur> Issue() const override { return issue_; }

    Erreur Attendre(std::chrono::milliseconds delai) override {
        using Horloge = std::chrono::steady_clock;
        const auto fin = Horloge::now() + delai;
        while (!issue_) {
            const auto debut = Horloge::now();
            CopierUnBloc();
            const auto maintenant = Horloge::now();
            // Stops before a block that would end after the delay.
            if (maintenant + (maintenant - debut) > fin) break;
        }
        return Succes;
    }

protected:
    // Copies the next block, or ends the copy (Finir).
    virtual void CopierUnBloc() = 0;
    void Finir(Erreur issue) { issue_ = issue; }

private:
    std::optional<Erreur> issue_;
};

}  // namespace maj
