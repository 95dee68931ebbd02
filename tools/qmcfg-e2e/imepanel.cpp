// Stands in for the input method's panel in the window tests: it takes the panel's name on the
// ibus bus of the desktop it runs in and writes down where the input method is told to put its
// windows (the field's cursor, in screen pixels), one line "x y w h" each time, on stdout.
// "ready" comes first, once the name is its own.
#include <ibus.h>

#include <cstdio>

namespace {

void cursorlocation(IBusPanelService*, gint x, gint y, gint w, gint h, gpointer) {
  std::printf("%d %d %d %d\n", x, y, w, h);
  std::fflush(stdout);
}

}  // namespace

int main() {
  ibus_init();
  IBusBus* bus = ibus_bus_new();
  if (!ibus_bus_is_connected(bus)) {
    std::fprintf(stderr, "qmcfg_imepanel: no ibus daemon answers\n");
    return 1;
  }
  IBusPanelService* panel = ibus_panel_service_new(ibus_bus_get_connection(bus));
  g_signal_connect(panel, "set-cursor-location", G_CALLBACK(cursorlocation), nullptr);
  if (ibus_bus_request_name(bus, IBUS_SERVICE_PANEL, IBUS_BUS_NAME_FLAG_REPLACE_EXISTING) == 0) {
    std::fprintf(stderr, "qmcfg_imepanel: cannot take the panel's name\n");
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  ibus_main();
  return 0;
}
