#include "maplink/MapLinkService.h"

MapLinkService::MapLinkService(ProgramState &state, frmStart &window)
    : m_window(state, window), m_link(state, m_window), m_lifeCycle(state, m_link, m_window),
      m_linkStatus(state, m_link, m_window)
{
}
