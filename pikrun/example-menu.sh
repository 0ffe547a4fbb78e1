#!/bin/sh
# A script that offers a PIKRUN menu and acts on the choice: PIKRUN ends with the chosen
# item's number as its exit code, 0 when the user pressed Esc.
#
# Each item ends in its hot letter ("Edit_notesE" shows "Edit notes", chosen with E);
# "_" stands for a blank. /h is the header, /b2 a double frame, /o4 /w60 picks item 4
# (Quit) after a minute without a key, /e4 clears the screen row by row at the end.
#
#   PIKRUN=/path/to/pikrun sh example-menu.sh

PIKRUN=${PIKRUN:-pikrun}

while :; do
  "$PIKRUN" Edit_notesE Show_the_dateD List_filesL QuitQ /hExample_menu /b2 /o4 /w60 /e4
  choice=$?
  case $choice in
    1) ${EDITOR:-vi} notes.txt ;;
    2) date; printf 'Press Enter: '; read -r _ ;;
    3) ls -l | ${PAGER:-less} ;;
    0 | 4) break ;;
    *) echo "pikrun ended with $choice" >&2; exit 1 ;;
  esac
done

# With a password (/p, at most four characters) PIKRUN asks for it after every choice and
# shows the menu again until it is right. A script that must not be left with Ctrl-C
# while it runs its commands can say so itself:
#   trap '' INT
#   "$PIKRUN" Start_the_backupS Leave_itL /pK3Y9
