vim9script
# What vim makes of qmbasic files, for the editor tests: for each file of a list, the file
# type it detected, the code and line-end format it read the file in, and one letter per
# character of each line for the syntax item there (see KINDS). Optionally the buffer is
# written to another file unchanged, to compare with the original byte for byte.
#
#   :call g:QmbasicKinds(LISTFILE)
# LISTFILE: one "SOURCE<tab>KINDSFILE<tab>COPY-OR-EMPTY" a line.

const KINDS = {
  qmbasicKeyword: 'K', qmbasicShorthand: 'S', qmbasicRemWord: 'R',
  qmbasicCommentMarker: 'M', qmbasicComment: 'C', qmbasicString: 'Q',
  qmbasicNumber: 'N', qmbasicLineNumber: 'L', qmbasicName: 'I',
  qmbasicOperator: 'O', qmbasicStatementEnd: 'O', qmbasicEndOfText: 'E',
}

def Kinds(): list<string>
  var out: list<string> = []
  for l in range(1, line('$'))
    var kinds = ''
    var col = 1
    for ch in getline(l)
      kinds ..= get(KINDS, synIDattr(synID(l, col, 0), 'name'), '.')
      col += len(ch)
    endfor
    add(out, kinds)
  endfor
  return out
enddef

def g:QmbasicKinds(listfile: string)
  for entry in readfile(listfile)
    const [source, kindsfile, copy] = split(entry, "\t", true)
    execute 'edit ' .. fnameescape(source)
    const detected = &filetype
    if &filetype != 'qmbasic'
      set filetype=qmbasic
    endif
    writefile([detected, &fileencoding, &fileformat] + Kinds(), kindsfile)
    if copy != ''
      execute 'keepalt write! ' .. fnameescape(copy)
    endif
    bwipeout!
  endfor
enddef

# The code qmbasic#Encoding finds for each file of a list (one name a line), written one a
# line to OUTFILE.
def g:QmbasicEncodings(listfile: string, outfile: string)
  writefile(readfile(listfile)->mapnew((_, f) => qmbasic#Encoding(f)), outfile)
enddef
