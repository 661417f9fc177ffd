#include "maplink/MapLinkService.h"

MapLinkService::MapLinkService(ProgramState &state, MainChrome &chrome)
    : m_window(chrome), m_link(state, m_window)
{
}
