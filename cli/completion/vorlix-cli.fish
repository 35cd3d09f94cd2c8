# fish completion for vorlix-cli

set -l commands show info read verify write compare calibrate measure diff sheet ports series records
set -l with_json show info read verify write compare calibrate measure diff sheet ports series records

# The port names and the serial adapters plugged in: their stable by-id paths, then their devices.
function __vorlix_cli_ports
    printf '%s\n' COM1 COM2 COM3 COM4
    for path in /dev/serial/by-id/* /dev/ttyUSB* /dev/ttyACM*
        test -e $path; and echo $path
    end
end

complete -c vorlix-cli -f

# Every command's options.
complete -c vorlix-cli -l port -x -a '(__vorlix_cli_ports; __fish_complete_path (commandline -ct))' \
    -d 'COM1 až COM4, cesta, název v /dev/serial/by-id nebo sériové číslo'
complete -c vorlix-cli -s y -l yes -d 'na otázky odpoví ano'
complete -c vorlix-cli -l settings -r -F -d 'settings.ini, který se má číst'
complete -c vorlix-cli -s v -l verbose -d 'ukáže i rámce linky k modulu'
complete -c vorlix-cli -s q -l quiet -d 'jen chyby a výsledek příkazu'
complete -c vorlix-cli -l log-file -r -F -d 'hlášení a rámce linky s časem do souboru'
complete -c vorlix-cli -s h -l help -d 'popis programu nebo příkazu'
complete -c vorlix-cli -l version -d 'verze programu'

# The commands.
set -l none "not __fish_seen_subcommand_from $commands"
complete -c vorlix-cli -n $none -a show -d 'načte projekt a vypíše ho'
complete -c vorlix-cli -n $none -a info -d 'informace o připojeném modulu'
complete -c vorlix-cli -n $none -a read -d 'načte data z modulu do nového projektu'
complete -c vorlix-cli -n $none -a verify -d 'ověří kompatibilitu projektu s modulem'
complete -c vorlix-cli -n $none -a write -d 'zapíše projekt do modulu'
complete -c vorlix-cli -n $none -a compare -d 'porovná modul s projektem'
complete -c vorlix-cli -n $none -a calibrate -d 'zapíše do modulu kalibrační data'
complete -c vorlix-cli -n $none -a measure -d 'online měření'
complete -c vorlix-cli -n $none -a diff -d 'porovná dva soubory projektu'
complete -c vorlix-cli -n $none -a sheet -d 'list projektu do PDF'
complete -c vorlix-cli -n $none -a ports -d 'sériová zařízení a porty COM1 až COM4'
complete -c vorlix-cli -n $none -a series -d 'zapisuje projekt do jednoho modulu za druhým'
complete -c vorlix-cli -n $none -a records -d 'vypíše záznam série'

# Their files.
complete -c vorlix-cli -n '__fish_seen_subcommand_from show read verify write compare calibrate diff series' \
    -k -a '(__fish_complete_suffix .prj)'
complete -c vorlix-cli -n '__fish_seen_subcommand_from sheet' -k -a '(__fish_complete_suffix .prj; __fish_complete_suffix .pdf)'
complete -c vorlix-cli -n '__fish_seen_subcommand_from records' -k \
    -a '(__fish_complete_suffix .csv; __fish_complete_suffix .sqlite; __fish_complete_suffix .db)'

# Their own options.
complete -c vorlix-cli -n "__fish_seen_subcommand_from $with_json" -l json -d 'výsledek jako objekt JSON na řádek'
complete -c vorlix-cli -n '__fish_seen_subcommand_from write' -l compare -d 'po zápisu porovná modul s projektem'
complete -c vorlix-cli -n '__fish_seen_subcommand_from write' -l no-backup -d 'zapíše bez zálohy obsahu modulu'
complete -c vorlix-cli -n '__fish_seen_subcommand_from compare' -l output -r -F -d 'výsledky porovnání do souboru'
complete -c vorlix-cli -n '__fish_seen_subcommand_from measure' -s n -x -d 'počet hodnot'
complete -c vorlix-cli -n '__fish_seen_subcommand_from ports' -l probe -d 'zeptá se na modul každého volného portu'
complete -c vorlix-cli -n '__fish_seen_subcommand_from series' -l record -r -F -d 'záznam: CSV, SQLite nebo PostgreSQL'
complete -c vorlix-cli -n '__fish_seen_subcommand_from series' -l count -x -d 'skončí po N-tém modulu'
complete -c vorlix-cli -n '__fish_seen_subcommand_from series' -l allow-repaired -d 'zapisuje i projekt opravený při načtení'
complete -c vorlix-cli -n '__fish_seen_subcommand_from records' -l since -x -d 'jen moduly od toho dne (RRRR-MM-DD)'
complete -c vorlix-cli -n '__fish_seen_subcommand_from records' -l flush -d 'odešle moduly ze zásobníku'
complete -c vorlix-cli -n '__fish_seen_subcommand_from records' -l until -x -d 'jen moduly do toho dne včetně (RRRR-MM-DD)'
complete -c vorlix-cli -n '__fish_seen_subcommand_from records' -l bench -x -a '(__fish_print_hostnames)' -d 'jen moduly z toho pracoviště'
complete -c vorlix-cli -n '__fish_seen_subcommand_from records' -l result -x -a 'verified differs notRead incompatible inconsistent notAcknowledged lineFailed readBackFailed cancelled noBackup failed notVerified' -d 'jen moduly s tím výsledkem'
complete -c vorlix-cli -n '__fish_seen_subcommand_from records' -l format -x -a 'table csv json' -d 'podoba výpisu'
complete -c vorlix-cli -n '__fish_seen_subcommand_from records' -l report -r -F -d 'zpráva do PDF místo výpisu' 
