-- orvalet.lua: a Wireshark dissector for the links of the orvalet console.
--
--   telemetry link (MOC -> console) and telemetry relay server (console -> relay clients):
--       298-byte frames: marker, spacecraft byte, one CCSDS packet handed to Wireshark's own
--       CCSDS dissector; text lines the other way
--   command link (console -> MOC): SCMs, a 133-byte MOC control header and CCSDS telecommand
--       packets, each checksum checked; (MOC -> console): 69-byte ARRs with their status text
--   SCM server (partner console -> console): SCMs and "send" command lines; (console ->
--       partner): 69-byte ARR-shaped replies
--
-- Load it with   tshark -X lua_script:orvalet.lua ...   or copy it into the personal Lua
-- plugins folder (~/.local/lib/wireshark/plugins/). The ports and byte orders are preferences
-- (Edit > Preferences > Protocols > ORVALET, or -o orvalet.tlm_port:16001); their defaults are
-- the sample mission's cfg/orvalet.cfg.

local orvalet = Proto("orvalet", "orvalet console links")

local FRAME_SIZE = 298
local PACKET_OFFSET = 26
local SCM_HEADER_SIZE = 133
local ARR_SIZE = 69

-- The ARR status texts of the console's ARR view; the console's own codes 104-108 show as 20-24.
local arr_texts = {
    [0] = "Success",
    [1] = "Invalid Socket Control Header",
    [2] = "Packet size exceeds 1088 bytes",
    [3] = "Number of packets received does not match the number of packets specified in the MOC control header",
    [4] = "Heartbeat (NO OP)",
    [5] = "Command Message Format and version not supported by the MOC",
    [6] = "The amount of data available on the socket is more than the length of the message",
    [7] = "The amount of data available on the socket is less than the length of the message",
    [8] = "Invalid facility ID (Not VANTOR, QUELDAR,LUMVEX, or TRIDON)",
    [9] = "Invalid facility ID for the current socket port number",
    [10] = "Invalid spacecraft ID",
    [11] = "Command delivery enable time after timeout time",
    [12] = "Command delivery timeout time in the past",
    [13] = "End of MOC control header missing",
    [14] = "CCSDS telecommand packet APID invalid for the Facility ID",
    [15] = "Sum of CCSDS telecommand packet lengths inconsistent with length of message received",
    [16] = "Internal MOC processing error (e.g. could not save message to disk, socket read failure",
    [17] = "A packet is less than the minimum required length",
    [18] = "The packet data received is less than the number of bytes specified by the packet header",
    [19] = "MOC will not accept any more SCM's",
    [20] = "MOC not connected",
    [21] = "GSE is busy",
    [22] = "Checksum error",
    [23] = "Unknown error",
    [24] = "User cancelled Hazardous SCM",
}

local function arr_text(code)
    if code >= 104 and code <= 108 then code = code - 84 end
    return arr_texts[code] or arr_texts[23]
end

local spacecraft_names = { [0xEA] = "spacecraft A", [0xEB] = "spacecraft B" }

local f = {
    frame = ProtoField.bytes("orvalet.frame", "Telemetry frame", base.NONE),
    marker = ProtoField.bytes("orvalet.frame.marker", "Frame marker", base.SPACE),
    stray = ProtoField.bytes("orvalet.stray", "Stray bytes before a frame marker", base.SPACE),
    unused = ProtoField.bytes("orvalet.frame.unused", "Not interpreted", base.NONE),
    spacecraft = ProtoField.uint8("orvalet.frame.spacecraft", "Spacecraft", base.HEX, spacecraft_names),
    apid = ProtoField.uint16("orvalet.frame.apid", "APID", base.DEC),
    sequence = ProtoField.uint16("orvalet.frame.sequence", "Sequence count", base.DEC),
    packet_length = ProtoField.uint16("orvalet.frame.packet_length", "Packet data length", base.DEC),
    frame_checksum = ProtoField.bool("orvalet.frame.checksum_good", "Checksum good (bytes 26-297 sum to 0)"),
    packet = ProtoField.bytes("orvalet.frame.packet", "Packet area", base.NONE),

    scm = ProtoField.bytes("orvalet.scm", "SCM", base.NONE),
    scm_type = ProtoField.string("orvalet.scm.type", "Message type"),
    scm_length = ProtoField.string("orvalet.scm.length", "Message length"),
    scm_sequence = ProtoField.string("orvalet.scm.sequence", "Message sequence number"),
    scm_version = ProtoField.string("orvalet.scm.version", "Command message format version"),
    scm_spare = ProtoField.string("orvalet.scm.spare", "Spare"),
    scm_facility = ProtoField.string("orvalet.scm.facility", "Facility id"),
    scm_spacecraft = ProtoField.string("orvalet.scm.spacecraft", "Spacecraft id"),
    scm_packets = ProtoField.string("orvalet.scm.packets", "Number of packets"),
    scm_enable = ProtoField.string("orvalet.scm.enable_time", "Enable time"),
    scm_timeout = ProtoField.string("orvalet.scm.timeout", "Time-out"),
    scm_delta = ProtoField.string("orvalet.scm.delta_timeout", "Delta time-out"),
    scm_script_line = ProtoField.string("orvalet.scm.script_line", "Script line"),
    scm_procedure = ProtoField.string("orvalet.scm.procedure", "Procedure number"),
    scm_script = ProtoField.string("orvalet.scm.script_name", "Script name"),
    scm_command = ProtoField.string("orvalet.scm.command_text", "Command text"),
    scm_end = ProtoField.uint8("orvalet.scm.end", "End of header", base.HEX),

    tc = ProtoField.bytes("orvalet.tc", "Telecommand packet", base.NONE),
    tc_id = ProtoField.uint16("orvalet.tc.id", "Command identifier", base.HEX),
    tc_version = ProtoField.uint16("orvalet.tc.version", "Version number", base.DEC, nil, 0xE000),
    tc_type = ProtoField.uint16("orvalet.tc.type", "Type", base.DEC, nil, 0x1000),
    tc_sec = ProtoField.uint16("orvalet.tc.secondary_header", "Secondary header flag", base.DEC, nil, 0x0800),
    tc_apid = ProtoField.uint16("orvalet.tc.apid", "APID", base.HEX, nil, 0x07FF),
    tc_flags = ProtoField.uint16("orvalet.tc.sequence_flags", "Sequence flags", base.DEC, nil, 0xC000),
    tc_count = ProtoField.uint16("orvalet.tc.sequence", "Sequence count", base.DEC, nil, 0x3FFF),
    tc_length = ProtoField.uint16("orvalet.tc.length", "Packet data length", base.DEC),
    tc_seconds = ProtoField.uint32("orvalet.tc.seconds", "Seconds since 1958", base.DEC),
    tc_subseconds = ProtoField.uint8("orvalet.tc.subseconds", "Sub-seconds (1/125 s)", base.DEC),
    tc_spare = ProtoField.uint8("orvalet.tc.spare", "Spare", base.DEC),
    tc_checksum = ProtoField.uint8("orvalet.tc.checksum", "Checksum", base.HEX),
    tc_checksum_good = ProtoField.bool("orvalet.tc.checksum_good", "Checksum good (the packet sums to 0)"),
    tc_data = ProtoField.bytes("orvalet.tc.data", "Command data", base.SPACE),

    arr = ProtoField.bytes("orvalet.arr", "ARR", base.NONE),
    arr_type = ProtoField.string("orvalet.arr.type", "Message type"),
    arr_source = ProtoField.string("orvalet.arr.source", "Source"),
    arr_sequence = ProtoField.string("orvalet.arr.sequence", "SCM sequence number"),
    arr_time = ProtoField.string("orvalet.arr.time_tag", "Time tag (YYYYDOYHHMMSS)"),
    arr_status = ProtoField.uint16("orvalet.arr.status", "Status", base.DEC),
    arr_status_text = ProtoField.string("orvalet.arr.status_text", "Status text"),
    arr_command = ProtoField.string("orvalet.arr.command_text", "Command text"),
    arr_header = ProtoField.bytes("orvalet.arr.packet_header", "First packet's primary header", base.SPACE),
    arr_end = ProtoField.uint8("orvalet.arr.end", "Last byte", base.HEX),

    text = ProtoField.string("orvalet.text", "Text"),
}
orvalet.fields = f

local e_marker = ProtoExpert.new("orvalet.frame.no_marker", "Bytes without the frame marker 01 2A 03 40: the console re-syncs",
                                 expert.group.MALFORMED, expert.severity.ERROR)
local e_frame_checksum = ProtoExpert.new("orvalet.frame.bad_checksum", "Bad packet checksum",
                                         expert.group.CHECKSUM, expert.severity.WARN)
local e_tc_checksum = ProtoExpert.new("orvalet.tc.bad_checksum", "Bad telecommand checksum",
                                      expert.group.CHECKSUM, expert.severity.WARN)
local e_scm = ProtoExpert.new("orvalet.scm.malformed", "Not an SCM: no decimal length at bytes 4-9",
                              expert.group.MALFORMED, expert.severity.ERROR)
local e_tc_length = ProtoExpert.new("orvalet.tc.truncated", "The telecommand runs past the end of the SCM",
                                    expert.group.MALFORMED, expert.severity.ERROR)
local e_arr_error = ProtoExpert.new("orvalet.arr.error", "The MOC refused the SCM",
                                    expert.group.RESPONSE_CODE, expert.severity.WARN)
orvalet.experts = { e_marker, e_frame_checksum, e_tc_checksum, e_scm, e_tc_length, e_arr_error }

orvalet.prefs.tlm_port = Pref.uint("MOC telemetry port", 16001, "configuration line 2")
orvalet.prefs.cmd_port = Pref.uint("MOC command port", 16002, "configuration line 3")
orvalet.prefs.relay_port = Pref.uint("Telemetry relay port", 16003, "configuration line 7")
orvalet.prefs.scm_port = Pref.uint("SCM server port", 16004, "configuration line 10")
orvalet.prefs.packet_swapped = Pref.bool("Packet area byte-swapped (line 6)", false,
    "configuration line 6 non-zero: the packet area comes in the standard CCSDS byte order and the console swaps its words")
orvalet.prefs.command_swapped = Pref.bool("Telecommand headers byte-swapped (line 4)", false,
    "configuration line 4 non-zero: the two bytes of each header word of a telecommand are exchanged")
orvalet.prefs.scm_swapped = Pref.bool("Partner telecommand headers byte-swapped (line 11)", false,
    "configuration line 11 non-zero: the partner's telecommand headers come with their words exchanged")

local ccsds = Dissector.get("ccsds")

-- A 16-bit word of the packet area as the console reads it (first byte low, unless swapped).
local function frame_word(tvb, o)
    if orvalet.prefs.packet_swapped then return tvb(o, 2):uint() end
    return tvb(o, 2):le_uint()
end

-- The packet area in the standard CCSDS byte order, for Wireshark's own dissector.
local function standard_packet(tvb)
    local bytes = tvb:bytes(PACKET_OFFSET, FRAME_SIZE - PACKET_OFFSET)
    if orvalet.prefs.packet_swapped then return bytes:tvb("CCSDS packet") end
    local swapped = ByteArray.new()
    swapped:set_size(bytes:len())
    for i = 0, bytes:len() - 2, 2 do
        swapped:set_index(i, bytes:get_index(i + 1))
        swapped:set_index(i + 1, bytes:get_index(i))
    end
    return swapped:tvb("CCSDS packet (words in standard order)")
end

local function has_marker(tvb, o)
    return o + 4 <= tvb:len() and tvb(o, 4):uint() == 0x012A0340
end

-- A frame begins at its marker; bytes before a marker are stray bytes, as the console's re-sync
-- passes them over, and make a piece of their own.
local function frame_length(tvb, pinfo, offset)
    if has_marker(tvb, offset) then return FRAME_SIZE end
    for o = offset + 1, tvb:len() - 4 do
        if has_marker(tvb, o) then return o - offset end
    end
    return tvb:len() - offset
end

local function dissect_frame(tvb, pinfo, tree)
    if tvb:len() < FRAME_SIZE or not has_marker(tvb, 0) then
        local t = tree:add(f.stray, tvb())
        t:add_proto_expert_info(e_marker)
        pinfo.cols.info:append(string.format(" [%d stray bytes]", tvb:len()))
        return tvb:len()
    end
    local t = tree:add(f.frame, tvb(0, FRAME_SIZE))
    t:add(f.marker, tvb(0, 4))
    t:add(f.unused, tvb(4, 2))
    local sc = tvb(6, 1):uint()
    t:add(f.spacecraft, tvb(6, 1))
    t:add(f.unused, tvb(7, 19))
    local apid = bit.band(frame_word(tvb, PACKET_OFFSET), 0x7FF)
    local sequence = bit.band(frame_word(tvb, PACKET_OFFSET + 2), 0x3FFF)
    t:add(f.apid, tvb(PACKET_OFFSET, 2), apid)
    t:add(f.sequence, tvb(PACKET_OFFSET + 2, 2), sequence)
    t:add(f.packet_length, tvb(PACKET_OFFSET + 4, 2), frame_word(tvb, PACKET_OFFSET + 4))
    local sum = 0
    for i = PACKET_OFFSET, FRAME_SIZE - 1 do sum = (sum + tvb(i, 1):uint()) % 256 end
    -- APIDs up to 127 and 4095 carry no checksum the console checks.
    local checked = apid > 127 and apid ~= 4095
    local c = t:add(f.frame_checksum, tvb(PACKET_OFFSET, FRAME_SIZE - PACKET_OFFSET), sum == 0)
    if checked and sum ~= 0 then c:add_proto_expert_info(e_frame_checksum) end
    t:append_text(string.format(", APID %d, sequence %d, %s", apid, sequence,
                                spacecraft_names[sc] or "spacecraft unchanged"))
    pinfo.cols.info:append(string.format(" [APID %d seq %d]", apid, sequence))
    ccsds:call(standard_packet(tvb), pinfo, t)
    return FRAME_SIZE
end

-- A telecommand packet at offset o of the SCM; its length, or nil when it runs past the end.
local function dissect_telecommand(tvb, pinfo, tree, o, swapped)
    if o + 7 > tvb:len() then return nil end
    local function word(at)
        if swapped then return tvb(at, 2):le_uint() end
        return tvb(at, 2):uint()
    end
    local size = word(o + 4) + 7
    if o + size > tvb:len() then
        tree:add_proto_expert_info(e_tc_length)
        return nil
    end
    local t = tree:add(f.tc, tvb(o, size))
    local id, sequence = word(o), word(o + 2)
    t:add(f.tc_id, tvb(o, 2), id)
    t:add(f.tc_version, tvb(o, 2), id)
    t:add(f.tc_type, tvb(o, 2), id)
    t:add(f.tc_sec, tvb(o, 2), id)
    t:add(f.tc_apid, tvb(o, 2), id)
    t:add(f.tc_flags, tvb(o + 2, 2), sequence)
    t:add(f.tc_count, tvb(o + 2, 2), sequence)
    t:add(f.tc_length, tvb(o + 4, 2), size - 7)
    local checksum_at = o + 6
    if bit.band(id, 0x0800) ~= 0 and size >= 13 then
        local seconds
        if swapped then
            seconds = word(o + 6) * 65536 + word(o + 8)
        else
            seconds = tvb(o + 6, 4):uint()
        end
        t:add(f.tc_seconds, tvb(o + 6, 4), seconds)
        t:add(f.tc_subseconds, tvb(o + 10, 1))
        t:add(f.tc_spare, tvb(o + 11, 1))
        checksum_at = o + 12
    end
    local sum = 0
    for i = o, o + size - 1 do sum = (sum + tvb(i, 1):uint()) % 256 end
    t:add(f.tc_checksum, tvb(checksum_at, 1))
    local c = t:add(f.tc_checksum_good, tvb(o, size), sum == 0)
    if sum ~= 0 then c:add_proto_expert_info(e_tc_checksum) end
    if checksum_at + 1 < o + size then t:add(f.tc_data, tvb(checksum_at + 1, o + size - checksum_at - 1)) end
    t:append_text(string.format(", APID 0x%03X, sequence %d, %d bytes", bit.band(id, 0x7FF),
                                bit.band(sequence, 0x3FFF), size))
    return size
end

local scm_fields = {
    { f.scm_type, 0, 4 }, { f.scm_length, 4, 6 }, { f.scm_sequence, 10, 4 },
    { f.scm_version, 14, 2 }, { f.scm_spare, 16, 3 }, { f.scm_facility, 19, 6 },
    { f.scm_spacecraft, 25, 2 }, { f.scm_packets, 27, 2 }, { f.scm_enable, 29, 13 },
    { f.scm_timeout, 42, 13 }, { f.scm_delta, 55, 5 }, { f.scm_script_line, 60, 4 },
    { f.scm_procedure, 64, 4 }, { f.scm_script, 68, 32 }, { f.scm_command, 100, 32 },
}

local function scm_length(tvb, pinfo, offset)
    local digits = tvb(offset + 4, 6):string()
    local n = tonumber(digits)
    if not digits:match("^%d%d%d%d%d%d$") or not n then return tvb:len() - offset end
    return n + 14
end

local function dissect_scm(tvb, pinfo, tree, swapped)
    local digits = tvb(4, 6):string()
    local t = tree:add(f.scm, tvb())
    if not digits:match("^%d%d%d%d%d%d$") or tvb:len() < SCM_HEADER_SIZE then
        t:add_proto_expert_info(e_scm)
        return tvb:len()
    end
    for _, field in ipairs(scm_fields) do t:add(field[1], tvb(field[2], field[3])) end
    t:add(f.scm_end, tvb(132, 1))
    local packets = 0
    local o = SCM_HEADER_SIZE
    while o < tvb:len() do
        local size = dissect_telecommand(tvb, pinfo, t, o, swapped)
        if not size then break end
        o = o + size
        packets = packets + 1
    end
    local sequence = tvb(10, 4):string()
    local command = tvb(100, 32):string():gsub("^%s+", "")
    t:append_text(string.format(", number %s, %d packets: %s", sequence, packets, command))
    pinfo.cols.info:append(string.format(" [SCM %s: %s]", sequence, command))
    return tvb:len()
end

local function dissect_arr(tvb, pinfo, tree)
    local t = tree:add(f.arr, tvb(0, ARR_SIZE))
    t:add(f.arr_type, tvb(0, 4))
    t:add(f.arr_source, tvb(4, 6))
    t:add(f.arr_sequence, tvb(10, 4))
    t:add(f.arr_time, tvb(14, 13))
    local code = tonumber(tvb(27, 3):string()) or 23
    t:add(f.arr_status, tvb(27, 3), code)
    t:add(f.arr_status_text, tvb(27, 3), arr_text(code))
    t:add(f.arr_command, tvb(30, 32))
    t:add(f.arr_header, tvb(62, 6))
    t:add(f.arr_end, tvb(68, 1))
    if code ~= 0 and code ~= 4 then t:add_proto_expert_info(e_arr_error) end
    local sequence = tvb(10, 4):string()
    t:append_text(string.format(", SCM %s, status %03d %s", sequence, code, arr_text(code)))
    pinfo.cols.info:append(string.format(" [ARR %s: %03d %s]", sequence, code, arr_text(code)))
    return ARR_SIZE
end

local function dissect_text(tvb, pinfo, tree)
    local text = tvb():string()
    tree:add(f.text, tvb(), text)
    pinfo.cols.info:append(" [" .. text:gsub("[\r\n]+$", "") .. "]")
    return tvb:len()
end

function orvalet.dissector(tvb, pinfo, tree)
    local port = pinfo.match_uint
    local to_server = pinfo.dst_port == port
    local prefs = orvalet.prefs
    pinfo.cols.protocol = "ORVALET"
    local root = tree:add(orvalet, tvb())
    if port == prefs.tlm_port or port == prefs.relay_port then
        root:append_text(port == prefs.tlm_port and ", telemetry link" or ", telemetry relay")
        if to_server then return dissect_text(tvb, pinfo, root) end
        dissect_tcp_pdus(tvb, root, 4, frame_length, dissect_frame)
        return tvb:len()
    end
    if port == prefs.cmd_port or port == prefs.scm_port then
        local partner = port == prefs.scm_port
        root:append_text(partner and ", SCM server" or ", command link")
        if not to_server then
            dissect_tcp_pdus(tvb, root, ARR_SIZE, function() return ARR_SIZE end, dissect_arr)
            return tvb:len()
        end
        if partner and tvb:len() >= 4 and tvb(0, 4):string():lower() == "send" then
            return dissect_text(tvb, pinfo, root)
        end
        local swapped = (partner and prefs.scm_swapped) or (not partner and prefs.command_swapped)
        dissect_tcp_pdus(tvb, root, 10, scm_length, function(t, p, tr) return dissect_scm(t, p, tr, swapped) end)
        return tvb:len()
    end
    return 0
end

-- The ports follow the preferences.
local registered = {}
local function register_ports()
    local tcp = DissectorTable.get("tcp.port")
    for _, p in ipairs(registered) do tcp:remove(p, orvalet) end
    registered = {}
    for _, name in ipairs({ "tlm_port", "cmd_port", "relay_port", "scm_port" }) do
        local p = orvalet.prefs[name]
        if p > 0 then
            tcp:add(p, orvalet)
            table.insert(registered, p)
        end
    end
end
orvalet.prefs_changed = register_ports
register_ports()
