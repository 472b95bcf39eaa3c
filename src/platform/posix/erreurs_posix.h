#pragma once

#include <cerrno>

#include "commun/erreur.h"

namespace maj::posix {

// The program's error number for a system error (errno), keeping the system's
// code so that its own text can be told.
inline Erreur DepuisErrno(int numero) {
    Erreur erreur;
    switch (numero) {
        case 0: return ERR_INTERNE;
        case ENOENT: erreur = ERR_FICHIER_INTROUVABLE; break;
        case ENOTDIR: erreur = ERR_CHEMIN_INTROUVABLE; break;
        case EACCES:
        case EPERM:
        case EROFS: erreur = ERR_PERMISSION_REFUSEE; break;
        case EISDIR:
        case EEXIST: erreur = ERR_ACCES_CHEMIN; break;
        case ENOSPC:
        case EDQUOT: erreur = ERR_DISQUE_PLEIN; break;
        case ENAMETOOLONG: erreur = ERR_NOM_FICHIER_INVALIDE; break;
        default: erreur = ERR_ES_PERIPHERIQUE; break;
    }
    erreur.systeme = numero;
    return erreur;
}

}  // namespace maj::posix
