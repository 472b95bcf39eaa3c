#pragma once
// The component's objects as COM objects: each wraps the stand-in's own
// object (composant.h, tableau.h) behind its dispatch interface.
//
//   CClient    Connect(user, password, extra) -> Boolean; Close(); OpenDatabase(application, base) -> CDatabase
//   CDatabase  OpenFile(name) -> CFile; Execute(request, option, status) -> CDynArray
//   CFile      Read(key)
//   CDynArray  default member: without an index the whole text, with one the
//              field k (read and assigned); DCount -> Integer

#include <string>

#include "automation.h"

namespace composant_dba::com {

// A new client, unconnected, on the store in `dossierMagasin`.
ObjetRendu NouveauClientCom(const std::string& dossierMagasin);
// A new, empty CDynArray.
ObjetRendu NouveauTableauCom();

}  // namespace composant_dba::com
