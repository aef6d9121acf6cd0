/*
 * Gives the login step its storage, starting before the first round.
 */
#include "GameGlobalData.h"

int GameGlobalData::s_LoginTime = GameGlobalData::kLoginTimeNoRound;
