#pragma once
// The run's journal: one line per event (the run's start, the base list, each
// step of each base and why it failed, an early ending, the version file, the
// run's end), so that someone who was not there can tell, for each base, why
// it was or was not updated. The operator's messages stay as they are; the
// journal is written beside them, where each platform keeps its logs.
//
// An event is one line of text without its time, which the sink adds. Names
// and paths in it are the run's texts as they are: the sink shows their
// control characters, so that no name can forge a line. A password never
// reaches it.

#include <string>
#include <string_view>

#include "commun/erreur.h"

namespace maj {

enum class Gravite { Information, Avertissement, Echec };

class Journal {
public:
    virtual ~Journal() = default;
    virtual void Noter(Gravite gravite, std::string_view evenement) = 0;

    // A journal that keeps nothing, for a run that is given none.
    static Journal& Muet();
};

// The name of an error number the program knows (its own, and the
// component's numbers it tests); "" for any other.
std::string_view NomErreur(Erreur erreur);

// A name or path as the journal quotes it, so that its spaces show.
std::string Cite(std::string_view texte);

}  // namespace maj
