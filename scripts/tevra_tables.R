# Loads TEVRA's output tables into data frames, one record kind at a time,
# with the column names of docs/outputs.md (base R only).
#
#   source("scripts/tevra_tables.R")
#   tevra_records("out/valleyu01.out")         # "02" "03", or the labels under -T82
#   tevra_load("out/valleyp01.out")            # a table of one kind
#   tevra_load("out/valleyu01.out", "02")      # one kind of a mixed table (code or label)
#
# The same names and the same results as scripts/tevra_tables.py: the names
# come from scripts/tevra_tables.tsv (which says how they are written). A
# file written with -T82 has header lines; they must give the same names, or
# loading stops with an error naming the file and the column. The
# record-code column holds text, every other column numbers. The identifiers
# and codes (the columns the table file marks NAME=id) are integers where
# every value of the column is a whole number that fits R's integer, also
# where the file writes them as 0.000000, and stay as read otherwise.
#
#   Rscript scripts/tevra_tables.R FILE [RECORD]   prints the kinds, or the table
#   Rscript scripts/tevra_tables.R --help          prints how to call it
#
# A file that cannot be read stops loading with an error naming the file and
# the reason ("cannot read the file: No such file or directory"), as in
# Python.

tevra_names_file <- local({
  here <- NULL
  for (frame in rev(sys.frames())) {
    if (!is.null(frame$ofile)) {
      here <- dirname(frame$ofile)
      break
    }
  }
  if (is.null(here)) {
    arg <- grep("^--file=", commandArgs(FALSE), value = TRUE)
    here <- if (length(arg)) dirname(sub("^--file=", "", arg[1])) else "scripts"
  }
  # An absolute path, so that the names are found after a change of folder.
  file.path(normalizePath(here, mustWork = FALSE), "tevra_tables.tsv")
})

tevra_stop <- function(...) stop(sprintf(...), call. = FALSE)

# One token of a record's column list.
tevra_column <- function(token) {
  in_header <- !startsWith(token, "-")
  identifier <- endsWith(token, "=id")
  token <- sub("=id$", "", sub("^-+", "", token))
  m <- regmatches(token, regexec("^(.*)<(\\w)>\\*(\\w+)(:(\\d+))?$", token, perl = TRUE))[[1]]
  if (length(m) == 0) {
    return(list(name = token, group = NA_character_, base = NA, size = NA_integer_, in_header = in_header,
                identifier = identifier))
  }
  list(name = m[2], group = m[3], base = if (m[4] == "header") "header" else as.integer(m[4]),
       size = if (nzchar(m[6])) as.integer(m[6]) else NA_integer_, in_header = in_header,
       identifier = identifier)
}

tevra_column_names <- function(column, count, ids = NULL) {
  if (is.na(column$group)) return(column$name)
  numbers <- if (identical(column$base, "header")) ids else seq_len(count) - 1 + column$base
  if (length(numbers) == 0) return(character(0))
  paste0(column$name, numbers)
}

tevra_read_names <- function() {
  lines <- readLines(tevra_names_file, warn = FALSE)
  lines <- lines[!startsWith(lines, "#") & nzchar(trimws(lines))][-1]
  lapply(strsplit(lines, "\t", fixed = TRUE), function(f) {
    f <- c(f, rep("", 6 - length(f)))
    list(table = f[1], pattern = f[2], header = f[3], code = f[4], label = f[5], columns_text = f[6],
         columns = if (f[1] == "-") list() else lapply(strsplit(f[6], " +")[[1]], tevra_column))
  })
}

tevra_kind <- function(record) if (nzchar(record$code)) record$code else record$table

tevra_answers_to <- function(record, name) {
  name %in% c(record$code, record$label)[nzchar(c(record$code, record$label))] ||
    (!nzchar(record$code) && name == record$table)
}

tevra_table_of <- function(path) {
  if (is.null(tevra_env$records)) tevra_env$records <- tevra_read_names()
  name <- basename(path)
  for (r in tevra_env$records) {
    if (grepl(r$pattern, name, perl = TRUE)) {
      if (r$table == "-") tevra_stop("%s: not a table: %s", path, r$columns_text)
      return(Filter(function(s) s$table == r$table, tevra_env$records))
    }
  }
  tevra_stop("%s: no table of docs/outputs.md has this file name", path)
}
tevra_env <- new.env()

tevra_describe <- function(table) {
  paste(vapply(table, function(r) {
    if (!nzchar(r$code)) r$table else if (nzchar(r$label)) sprintf("%s (%s)", r$code, r$label) else r$code
  }, ""), collapse = ", ")
}

tevra_fields <- function(line) {
  fields <- trimws(strsplit(line, "\t", fixed = TRUE)[[1]])
  # strsplit drops an empty last field: a row that ends with a tab (w, y)
  # reads like one without it.
  if (length(fields) == 0) fields <- ""
  fields
}

# The data rows of the file, each with the header line above it, and the
# sector IDs of a sectors file.
tevra_read_lines <- function(path) {
  reason <- if (!file.exists(path)) "No such file or directory"
            else if (dir.exists(path)) "Is a directory"
            else if (file.access(path, 4) != 0) "Permission denied"
  if (!is.null(reason)) tevra_stop("%s: cannot read the file: %s", path, reason)
  readLines(path, warn = FALSE)
}

tevra_scan <- function(path, table) {
  lines <- tevra_read_lines(path)
  style <- table[[1]]$header
  if (style == "matrices") return(tevra_scan_matrices(path, table, lines))
  firsts <- unique(vapply(table, function(r) r$columns[[1]]$name, ""))
  fields <- lapply(lines, tevra_fields)
  first <- vapply(fields, function(f) f[1], "")
  data <- nzchar(trimws(lines))
  ids <- NULL
  header_at <- integer(0)
  if (style == "sectors") {
    if (length(lines) >= 1 && data[1]) {
      ids <- fields[[1]][-(1:2)]
      data[1] <- FALSE
    }
    if (length(lines) >= 2 && data[2] && first[2] == "Reuse:") data[2] <- FALSE
  } else if (style == "named") {
    header_at <- which(data & first %in% firsts)
    data[header_at] <- FALSE
  }
  at <- which(data)
  # Each data row with the header line above it (NULL when there is none).
  above <- findInterval(at, header_at)
  headers <- lapply(above, function(i) if (i == 0) NULL else fields[[header_at[i]]])
  list(rows = fields[at], headers = headers, ids = ids)
}

# The matrices' values are all written with decimals; titles and text lines
# have a word or a whole number first.
tevra_is_matrix_row <- function(fields) {
  all(grepl(".", fields, fixed = TRUE) & !is.na(suppressWarnings(as.numeric(fields))))
}

# The rows of the final file's matrices, each as fields: the kind, the
# matrix's place (network and KOMM, or network ID), the row's number in its
# matrix, then the row's values. The network matrices come first, four per
# network; the exit matrices follow, three per network.
tevra_scan_matrices <- function(path, table, lines) {
  network <- vapply(table, function(r) r$columns[[2]]$name == "network", TRUE)
  network_kinds <- vapply(table[network], function(r) r$code, "")
  exit_kinds <- vapply(table[!network], function(r) r$code, "")
  rows <- list()
  current <- NULL
  networks <- -1
  exits <- 0
  for (line in lines[nzchar(trimws(lines))]) {
    fields <- tevra_fields(line)
    if (tevra_is_matrix_row(fields)) {
      if (is.null(current)) tevra_stop("%s: values before the first matrix title", path)
      rows[[length(rows) + 1]] <- c(current$kind, current$place, as.character(current$count), fields)
      current$count <- current$count + 1
      next
    }
    if (length(fields) != 2 || !grepl("^-?[0-9]+$", fields[2])) {
      current <- NULL
      next
    }
    if (fields[1] %in% network_kinds) {
      if (fields[1] == network_kinds[1]) networks <- networks + 1
      current <- list(kind = fields[1], place = c(as.character(networks), fields[2]), count = 0)
    } else if (grepl("^[0-9]+$|.* in network:$", fields[1])) {
      current <- list(kind = exit_kinds[exits %% length(exit_kinds) + 1], place = fields[2], count = 0)
      exits <- exits + 1
    } else {
      current <- NULL
    }
  }
  list(rows = rows, headers = vector("list", length(rows)), ids = NULL)
}

tevra_records <- function(path) {
  table <- tevra_table_of(path)
  tevra_kinds(table, tevra_scan(path, table))
}

tevra_kinds <- function(table, scan) {
  if (length(scan$rows) == 0) return(character(0))
  if (!nzchar(table[[1]]$code)) return(table[[1]]$table)
  unique(vapply(scan$rows, function(f) f[1], ""))
}

# The size of each block group for a row of `count` fields (from the
# header's names where the file has them): a named list, NULL when the row
# does not fit, "ambiguous" when its length cannot tell.
tevra_sizes <- function(record, count, header_names = NULL) {
  cols <- record$columns
  is_block <- vapply(cols, function(c) !is.na(c$group), TRUE)
  sizes <- list()
  for (c in cols[is_block]) if (!is.na(c$size)) sizes[[c$group]] <- c$size
  free <- Filter(function(c) is.na(c$size), cols[is_block])
  groups <- unique(vapply(free, function(c) c$group, ""))
  groups <- groups[!groups %in% names(sizes)]
  if (!is.null(header_names)) {
    for (c in free) {
      if (c$group %in% names(sizes)) next
      matching <- sum(grepl(paste0("^\\Q", c$name, "\\E\\d+$"), header_names, perl = TRUE))
      if (matching > 0) sizes[[c$group]] <- matching
    }
    groups <- groups[!groups %in% names(sizes)]
  }
  used <- sum(vapply(cols, function(c) if (is.na(c$group)) 1L
                     else if (c$group %in% names(sizes)) as.integer(sizes[[c$group]]) else 0L, 1L))
  left <- count - used
  if (length(groups) == 0) return(if (left == 0) sizes else NULL)
  if (length(groups) > 1) return("ambiguous")
  per <- sum(vapply(free, function(c) c$group == groups[1], TRUE))
  if (left < 0 || left %% per != 0) return(NULL)
  sizes[[groups[1]]] <- left %/% per
  sizes
}

tevra_record_names <- function(record, sizes, ids = NULL) {
  unlist(lapply(record$columns, function(c) {
    tevra_column_names(c, if (is.na(c$group)) 1 else sizes[[c$group]], ids)
  }))
}

# The names of the identifier columns among tevra_record_names(record, sizes, ids).
tevra_record_identifiers <- function(record, sizes, ids = NULL) {
  unlist(lapply(Filter(function(c) c$identifier, record$columns), function(c) {
    tevra_column_names(c, if (is.na(c$group)) 1 else sizes[[c$group]], ids)
  }))
}

tevra_check_header <- function(path, record, sizes, header, ids) {
  written <- list()
  last_block <- NULL
  for (c in record$columns) {
    if (!c$in_header) next
    names <- tevra_column_names(c, if (is.na(c$group)) 1 else sizes[[c$group]], ids)
    written[[length(written) + 1]] <- names
    last_block <- if (is.na(c$group)) NULL else c
  }
  expected <- unlist(written)
  given <- header
  n <- length(given)
  if (!is.null(last_block) && n > 0 && given[n] %in% c(last_block$name, paste0(last_block$name, "..."))) {
    before <- unlist(written[-length(written)])
    if (identical(given[-n], if (is.null(before)) character(0) else before)) return(invisible())
  }
  for (k in seq_len(max(length(expected), n))) {
    have <- if (k <= n) given[k] else NA
    want <- if (k <= length(expected)) expected[k] else NA
    if (identical(have, want)) next
    if (is.na(want)) {
      tevra_stop("%s: the header names a column '%s' (field %d) that the docs do not list", path, have, k)
    }
    if (is.na(have)) tevra_stop("%s: the header has no name for the docs' column '%s' (field %d)", path, want, k)
    tevra_stop("%s: the header names column %d '%s', the docs name it '%s'", path, k, have, want)
  }
}

tevra_names_for <- function(path, chosen, fields, header, ids) {
  fitting <- list()
  for (r in chosen) {
    header_names <- if (!is.null(header) && r$header == "named") header else NULL
    sizes <- tevra_sizes(r, length(fields), header_names)
    if (identical(sizes, "ambiguous")) {
      blocks <- Filter(function(c) !is.na(c$group), r$columns)
      tevra_stop(paste0("%s: without its header line (a run with -T82 writes it) the file does not ",
                        "say how its %d columns divide into %s"),
                 path, length(fields), paste(vapply(blocks, function(c) paste0(c$name, "..."), ""),
                                             collapse = ", "))
    }
    if (!is.null(sizes)) fitting[[length(fitting) + 1]] <- list(record = r, sizes = sizes)
  }
  if (length(fitting) == 0) {
    kind <- if (nzchar(chosen[[1]]$code)) fields[1] else chosen[[1]]$table
    tevra_stop("%s: a row of kind %s has %d fields, which fit no column list of the docs", path, kind,
               length(fields))
  }
  if (!is.null(header) && length(fitting) > 1) {
    same_end <- Filter(function(f) {
      nm <- tevra_record_names(f$record, f$sizes)
      header[length(header)] == nm[length(nm)]
    }, fitting)
    fitting <- if (length(same_end)) same_end else fitting[1]
  }
  record <- fitting[[1]]$record
  sizes <- fitting[[1]]$sizes
  if (record$header == "sectors" && !is.null(ids)) {
    block <- Filter(function(c) !is.na(c$group), record$columns)[[1]]
    have <- if (is.null(sizes[[block$group]])) 0 else sizes[[block$group]]
    if (have != length(ids)) {
      tevra_stop("%s: the header names %d sectors, a row has %d values", path, length(ids), have)
    }
  }
  names <- tevra_record_names(record, sizes, ids)
  if (!is.null(header) && record$header == "named") tevra_check_header(path, record, sizes, header, ids)
  attr(names, "identifiers") <- tevra_record_identifiers(record, sizes, ids)
  names
}

# The largest whole number of R's integer: an identifier column beyond it
# stays as read, in both loaders.
tevra_whole <- function(values) {
  if (!is.numeric(values)) return(values)
  present <- values[!is.na(values)]
  if (all(present == round(present) & abs(present) <= .Machine$integer.max)) as.integer(values) else values
}

tevra_numbers <- function(values) {
  numbers <- suppressWarnings(as.numeric(values))
  if (any(is.na(numbers) & !tolower(values) %in% c("nan", "-nan", "na"))) return(values)
  # R's own conversion can miss the nearest double by one unit in the last
  # place ("2.530362"); a decimal of up to 15 digits is its digits as a whole
  # number over a power of ten, both exact, and the division rounds once.
  decimal <- regmatches(values, regexec("^([-+]?)([0-9]*)\\.([0-9]+)$", values))
  ok <- lengths(decimal) == 4
  if (any(ok)) {
    parts <- matrix(unlist(decimal[ok]), ncol = 4, byrow = TRUE)
    short <- nchar(parts[, 3]) + nchar(parts[, 4]) <= 15
    exact <- as.numeric(paste0(parts[, 3], parts[, 4])) / 10^nchar(parts[, 4])
    exact <- ifelse(parts[, 2] == "-", -exact, exact)
    numbers[which(ok)[short]] <- exact[short]
  }
  if (all(grepl("^[-+]?[0-9]+$", values)) && all(abs(numbers) <= .Machine$integer.max)) {
    return(as.integer(values))
  }
  numbers
}

tevra_load <- function(path, record = NULL) {
  table <- tevra_table_of(path)
  scan <- tevra_scan(path, table)
  kinds <- tevra_kinds(table, scan)
  has_code <- nzchar(table[[1]]$code)
  if (is.null(record)) {
    if (length(unique(vapply(table, tevra_kind, ""))) > 1) {
      tevra_stop("%s: the table mixes record kinds %s; give one of them", path,
                 if (length(kinds)) paste(kinds, collapse = ", ") else tevra_describe(table))
    }
    chosen <- table
  } else {
    record <- as.character(record)
    chosen <- Filter(function(r) tevra_answers_to(r, record), table)
    if (length(chosen) == 0) {
      tevra_stop("%s: no record kind '%s' in %s (its kinds: %s)", path, record, table[[1]]$table,
                 tevra_describe(table))
    }
  }
  keep <- if (!has_code) rep(TRUE, length(scan$rows)) else
    vapply(scan$rows, function(f) any(vapply(chosen, function(r) tevra_answers_to(r, f[1]), TRUE)), TRUE)
  rows <- scan$rows[keep]
  headers <- scan$headers[keep]
  if (length(rows) == 0) {
    names <- vapply(Filter(function(c) is.na(c$group), chosen[[1]]$columns), function(c) c$name, "")
    frame <- as.data.frame(setNames(replicate(length(names), character(0), simplify = FALSE), names),
                           check.names = FALSE, stringsAsFactors = FALSE)
    return(frame)
  }
  names <- NULL
  checked <- list()
  for (i in seq_along(rows)) {
    fields <- rows[[i]]
    header <- headers[[i]]
    key <- paste(length(fields), paste(header, collapse = "\t"), sep = "|")
    row_names <- checked[[key]]
    if (is.null(row_names)) {
      row_names <- tevra_names_for(path, chosen, fields, header, scan$ids)
      checked[[key]] <- row_names
    }
    if (is.null(names)) {
      names <- row_names
    } else if (!identical(row_names, names)) {
      tevra_stop("%s: rows of kind %s have different columns (%d and %d fields)", path, fields[1],
                 length(names), length(row_names))
    }
  }
  matrix <- do.call(rbind, rows)
  identifiers <- attr(names, "identifiers")
  columns <- lapply(seq_along(names), function(k) {
    if (k == 1 && has_code) matrix[, k]
    else if (names[k] %in% identifiers) tevra_whole(tevra_numbers(matrix[, k]))
    else tevra_numbers(matrix[, k])
  })
  names(columns) <- as.vector(names)
  as.data.frame(columns, check.names = FALSE, stringsAsFactors = FALSE)
}

if (sys.nframe() == 0 && !interactive()) {
  args <- commandArgs(TRUE)
  usage <- paste0("usage: Rscript scripts/tevra_tables.R FILE [RECORD]\n",
                  "  prints the record kinds of a table that mixes them, or the table (of kind RECORD)\n")
  if (length(args) >= 1 && args[1] %in% c("-h", "--help")) {
    cat(usage)
    quit(status = 0)
  }
  if (!length(args) %in% c(1, 2)) {
    cat(usage)
    quit(status = 2)
  }
  status <- tryCatch({
    if (length(args) == 1 && length(unique(vapply(tevra_table_of(args[1]), tevra_kind, ""))) > 1) {
      cat(tevra_records(args[1]), sep = "\n")
    } else {
      print(tevra_load(args[1], if (length(args) == 2) args[2] else NULL))
    }
    0
  }, error = function(e) {
    message("tevra_tables: ", conditionMessage(e))
    1
  })
  quit(status = status)
}
