#pragma once
// Watches the copies the run starts, over the real platform: which ones, in
// which order, when each was seen to end, how many passes of the wait each
// took and the delay each wait was given. It can also make the first observations of each copy fail, as
// an observation of a started command may.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/systeme_enveloppe.h"

namespace maj::test {

class SystemeEspion : public SystemeEnveloppe {
public:
    using SystemeEnveloppe::SystemeEnveloppe;

    // Every copy started, in order: the file and the folder.
    std::vector<std::pair<std::string, std::string>> copies;
    // "demarre N" and "fin N" (N from 1, in the order started).
    std::vector<std::string> deroulement;
    // Observations of the end, over all copies: one per pass of the wait.
    int observations = 0;
    // The first observations of each copy that fail, without looking.
    int observationsEnEchec = 0;
    // A wait that lasts longer than this fails the test and is ended, so that
    // a wrong wait does not hold the test suite for ever.
    std::chrono::seconds gardeFou{20};

    Resultat<std::unique_ptr<CopieLancee>> DemarrerCopie(const std::string& fichier,
                                                        const std::string& dossier) override {
        auto reel = reel_.DemarrerCopie(fichier, dossier);
        if (!reel.ok()) return reel.erreur();
        copies.emplace_back(fichier, dossier);
        return Suivre(std::move(*reel));
    }

    // Passes of the wait while a copy has not ended.
    int passesAvantFin = 0;
    // The delay each wait was given, over all copies, in order.
    std::vector<std::chrono::milliseconds> delais;
    // Whether a copy was waited on after its end was seen.
    bool attenteApresFin = false;

private:
    Resultat<std::unique_ptr<CopieLancee>> Suivre(std::unique_ptr<CopieLancee> reel) {
        const int numero = ++lances_;
        deroulement.push_back("demarre " + std::to_string(numero));
        return std::unique_ptr<CopieLancee>(std::make_unique<Copie>(*this, std::move(reel), numero));
    }

    int lances_ = 0;

    class Copie : public CopieLancee {
    public:
        Copie(SystemeEspion& espion, std::unique_ptr<CopieLancee> reel, int numero)
            : espion_(espion), reel_(std::move(reel)), numero_(numero),
              limite_(std::chrono::steady_clock::now() + espion.gardeFou) {}

        Resultat<bool> EstTermine() override {
            ++espion_.observations;
            if (echecs_ < espion_.observationsEnEchec) {
                ++echecs_;
                return ERR_ES_PERIPHERIQUE;
            }
            auto termine = reel_->EstTermine();
            if (termine.ok() && *termine && !fin_) {
                fin_ = true;
                espion_.deroulement.push_back("fin " + std::to_string(numero_));
            }
            if (termine.ok() && !*termine) ++espion_.passesAvantFin;
            if (!fin_ && std::chrono::steady_clock::now() > limite_) {
                ADD_FAILURE() << "the wait for copy " << numero_ << " did not end";
                return true;
            }
            return termine;
        }

        Erreur Attendre(std::chrono::milliseconds delai) override {
            espion_.delais.push_back(delai);
            if (fin_) espion_.attenteApresFin = true;
            return reel_->Attendre(delai);
        }
        std::optional<Erreur> Issue() const override { return reel_->Issue(); }

    private:
        SystemeEspion& espion_;
        std::unique_ptr<CopieLancee> reel_;
        int numero_;
        int echecs_ = 0;
        bool fin_ = false;
        std::chrono::steady_clock::time_point limite_;
    };
};

}  // namespace maj::test
