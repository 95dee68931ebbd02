// The VGA card model: planes, latches, the controllers and the DAC.
#include "pc/hw/vga.h"

#include <cstring>

// Register writes update the global vga object, and those to the graphics controller and sequencer
// also refresh derived fields such as byte masks, shifts and modes. Plane accesses use these
// fields without decoding registers, so a register has to be changed through its writer or the two
// drift apart. The inline functions in the header handle the frequent cases and call in here for
// the rest: vga_write comes to vga_write_general whenever `direct` is false. A reset during static
// initialisation establishes the first consistent state.
Vga vga;

namespace {

constexpr std::array<uint8_t, 32> kAttrMask = {
    0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f,  // palette
    0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f,  //
    0xef, 0xff, 0x3f, 0x0f, 0x0f,                    // mode, overscan, planes, panning, select
};
constexpr uint8_t kAttrLast = 0x14;
constexpr uint8_t kPaletteSource = 0x20;

void attr_write(uint8_t value) {
  // Index and data share port 3C0h, and each write flips which one comes next, even when the data
  // is refused.
  if (!vga.attr_data_next) {
    vga.attr_index = value & 0x3f;
  } else {
    const uint8_t i = vga.attr_index & 0x1f;
    // While the display owns the palette, the palette registers cannot be changed.
    const bool locked = i < 0x10 && (vga.attr_index & kPaletteSource);
    if (i <= kAttrLast && !locked) vga.attr[i] = value & kAttrMask[i];
  }
  vga.attr_data_next = !vga.attr_data_next;
  note_video_change();
}

void dac_write(uint8_t value) {
  VgaDac& d = vga.dac;
  d.pending[d.component] = value & 0x3f;
  if (++d.component == 3) {
    // The entry changes only when blue arrives, so a half-written colour never shows. The 8-bit
    // index wraps from 255 to 0.
    d.rgb[d.write_index++] = d.pending;
    d.component = 0;
  }
  note_video_change();
}

uint8_t dac_read() {
  // Reads and writes share `component`; writing either index port sets it back to red.
  VgaDac& d = vga.dac;
  const uint8_t v = d.rgb[d.read_index][d.component];
  if (++d.component == 3) {
    ++d.read_index;
    d.component = 0;
  }
  return v;
}

// Input status 1: bit 0 display disabled, bit 3 vertical retrace. Successive reads step
// through active display, horizontal blank and retrace, so polling loops finish.
uint8_t input_status() {
  // Programs read this port to make sure that the next write to 3C0h is taken as an index.
  vga.attr_data_next = false;
  const uint32_t n = vga.status_reads++;
  // The first four reads after a reset give 00h, 01h, 09h and 09h.
  return static_cast<uint8_t>(((n & 1) ? 0x01 : 0) | ((n & 2) ? 0x09 : 0));
}

uint16_t status_port() {
  return (vga.misc_output & 1) ? 0x3da : 0x3ba;
}

}  // namespace

void vga_write_general(uint16_t off, uint8_t data) {
  using namespace vgabits;
  const uint32_t latch = vga.latch;
  uint32_t value;
  switch (vga.write_mode) {
    case 0: {
      const uint32_t d = spread(rotr(data, vga.rotate));
      // Planes in cpu32 take the rotated byte and the others take their set/reset value; the two
      // masks do not overlap, so OR joins them.
      value = alu((d & vga.cpu32) | vga.forced32, latch, vga.function);
      break;
    }
    case 1:
      value = latch;
      break;
    case 2:
      value = alu(kNibbleBytes[data & 0x0f], latch, vga.function);
      break;
    default:
      // Mode 3 takes set/reset for all four planes, whatever Enable Set/Reset holds; the CPU byte
      // goes into the mask below.
      value = alu(kNibbleBytes[vga.gc[0]], latch, vga.function);
      break;
  }
  uint32_t m = vga.bit_mask32;
  // A zero mask lets the latches through whole, so Bit Mask has no effect in mode 1.
  if (vga.write_mode == 1)
    m = 0;
  else if (vga.write_mode == 3)
    m = spread(static_cast<uint8_t>(rotr(data, vga.rotate) & vga.gc[8]));
  value = (value & m) | (latch & ~m);
  uint32_t& p = vga.planes[off];
  // Bits masked out above come from the latches, but planes outside Map Mask keep what is stored
  // at this offset. With Map Mask 01h only the lowest byte of the word changes.
  p = (p & ~vga.map_mask32) | (value & vga.map_mask32);
  note_video_write();
}

void vga_gc_update(uint8_t index) {
  // vga_gc_write has already masked and stored the value, so every table index below stays within
  // 0-15.
  const auto v = static_cast<uint8_t>(vga.gc[index]);
  switch (index) {
    case 2:
      vga.compare32 = vgabits::kNibbleBytes[v];
      break;
    case 3:
      vga.rotate = v & 7;
      vga.function = v >> 3 & 3;
      vga_update_direct();
      break;
    case 4:
      vga.read_shift = static_cast<uint8_t>(8 * (v & 3));
      break;
    case 5:
      vga.write_mode = v & 3;
      vga.read_mode = v >> 3 & 1;
      vga_update_direct();
      break;
    case 6:
      // install_card also calls this, with the register unchanged, because the window depends on
      // the card too. A value of 05h has memory map 1 and opens it; 0Ch has map 3 and closes it.
      vga.window = installed_card() == VideoCard::vga && (v >> 2 & 3) < 2;
      note_video_change();
      break;
    case 7:
      vga.care32 = vgabits::kNibbleBytes[v];
      break;
    default:
      break;
  }
}

void vga_seq_update(uint8_t index) {
  if (index == 1) note_video_change();  // screen off
}

void vga_port_write(uint16_t port, uint8_t value) {
  if (vga_register_write(port, value)) return;
  switch (port) {
    case 0x3c0:
      attr_write(value);
      break;
    case 0x3c2:
      vga.misc_output = value;
      note_video_change();
      break;
    case 0x3c6:
      vga.pel_mask = value;
      note_video_change();
      break;
    case 0x3c7:
      vga.dac.read_index = value;
      vga.dac.component = 0;
      vga.dac.state = 0x03;
      break;
    case 0x3c8:
      vga.dac.write_index = value;
      vga.dac.component = 0;
      vga.dac.state = 0x00;
      break;
    case 0x3c9:
      dac_write(value);
      break;
    default:
      break;
  }
}

uint8_t vga_port_read(uint16_t port) {
  switch (port) {
    case 0x3c0:
      return vga.attr_index;
    case 0x3c1: {
      const uint8_t i = vga.attr_index & 0x1f;
      return i <= kAttrLast ? vga.attr[i] : 0;
    }
    case 0x3c4:
      return static_cast<uint8_t>(vga.seq_index);
    case 0x3c5:
      return static_cast<uint8_t>(vga.seq[vga.seq_index]);
    case 0x3c6:
      return vga.pel_mask;
    case 0x3c7:
      return vga.dac.state;
    case 0x3c8:
      return vga.dac.write_index;
    case 0x3c9:
      return dac_read();
    case 0x3cc:
      return vga.misc_output;
    case 0x3ce:
      return static_cast<uint8_t>(vga.gc_index);
    case 0x3cf:
      return static_cast<uint8_t>(vga.gc[vga.gc_index]);
    default:
      break;
  }
  // Only the address chosen by bit 0 of the miscellaneous output answers; the other reads FFh and
  // leaves the flip-flop alone.
  if (port == status_port()) return input_status();
  return 0xff;
}

void vga_reset() {
  std::memset(&vga, 0, sizeof vga);
  vga.seq[2] = 0x0f;
  vga.gc[8] = 0xff;
  vga.pel_mask = 0xff;
  // With this bit set the palette registers are locked until an index without it is written.
  vga.attr_index = kPaletteSource;
  vga.misc_output = 0x01;
  vga_seq_write(2, vga.seq[2]);
  // Zeroed derived fields do not match zeroed registers: cpu32, for one, must be all ones when
  // Enable Set/Reset is 0. Writing each register back through its writer rebuilds them.
  for (uint8_t i = 0; i < 9; ++i) vga_gc_write(i, vga.gc[i]);
  note_video_change();
}

void vga_set_display(const VgaDisplay& d) {
  vga.display = d;
  note_video_change();
}

namespace {
// The card comes out of power-on usable even before a BIOS has set a mode.
[[maybe_unused]] const bool powered_on = (vga_reset(), true);
}  // namespace
